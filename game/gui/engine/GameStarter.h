#pragma once
// The two helpers of the main menu that turn a click into a running game: the starter makes a new
// game of the menu's scenario, the loader reads the current player's saved game of it. Each has a
// set-up, a wait and a completion. The set-up (everything that touches the game, the session, the
// scripts and the application's loading report) runs on the main thread; only the wait, which asks
// the group resource manager alone, may run on a loading screen's worker thread; the completion
// runs on the main thread again.
#include <memory>
#include <string>

namespace tovak::popcap_game::logic {
class BaseGame;
}

namespace tovak::popcap_game::kr_engine {

class MainMenuScreen;

// Waits until the group resource manager is idle: without loading threads by taking its loading
// steps on the calling thread until there is none left (a picture that fails to load counts as
// taken), with loading threads asleep until they tell that its waits are done. Ends early, by
// NoProgressLoadingScreen's LoadingInterrupted, when the loading screen asks its worker to stop.
void wait_until_loading_idle();

class GameStarter {
public:
    explicit GameStarter(MainMenuScreen& menu) : menu_(menu) {}

    // The whole work on the calling thread: set_up, then wait.
    void prepare();
    // Main thread: the start scene and the scenario chosen, the game made and set to them, the
    // groups "game" and "common_resources" queued, the game attached inside "game" and its start
    // scene entered.
    void set_up();
    // The same set-up in steps, one a frame, for a loading screen: begin_set_up, then set_up_step
    // until it answers true. The groups are queued in the first step and loaded on the loading
    // threads; the game is attached once "game" is in (or the manager has nothing left to do), so
    // that what the attach takes from the group is not loaded on the main thread.
    void begin_set_up() { stage_ = Stage::choose; }
    bool set_up_step();
    void wait() { wait_until_loading_idle(); }
    // Main thread: "new_game_started", the statistics' new game, the cheats panel's mini-game.
    void finish();

    const std::shared_ptr<logic::BaseGame>& game() const { return game_; }
    // The start scene the last set-up set on its game.
    const std::string& start_scene() const { return start_scene_; }

private:
    enum class Stage { choose, attach, enter, done };
    bool step(bool wait_for_groups);
    // The scenario and the start scene chosen, the game made and set to them, the groups queued
    // and, for the steps, their loading started.
    void make_and_choose(bool start_loading);
    // Whether the attach may go on: "game" loaded, or nothing left that the loading threads would
    // load meanwhile.
    bool game_group_in() const;

    MainMenuScreen& menu_;
    std::shared_ptr<logic::BaseGame> game_;
    std::string start_scene_;
    Stage stage_ = Stage::done;
};

class GameLoader {
public:
    explicit GameLoader(MainMenuScreen& menu) : menu_(menu) {}

    // The whole work on the calling thread: set_up, then wait.
    void load();
    // Main thread: the current player's saved game of the menu's scenario read; with a game, its
    // groups queued, the loading started and the game attached inside "game". A save that cannot
    // be read is logged.
    void set_up();
    void wait();
    // Main thread: the fade from black over a loaded game, else a new game.
    void finish();

    const std::shared_ptr<logic::BaseGame>& game() const { return game_; }

private:
    MainMenuScreen& menu_;
    std::shared_ptr<logic::BaseGame> game_;
};

} // namespace tovak::popcap_game::kr_engine
