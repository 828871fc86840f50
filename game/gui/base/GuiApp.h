#pragma once
// The game layer's application base: the layer over the framework's initialisation, the screen
// system that answers the game session, and the trophy room the game screen and the main menu
// open.
#include "app/App.h"
#include "tovak/popcap/gui/PopCapScreenSystem.h"
#include "tovak/popcap/gui/Screen.h"

#include <memory>
#include <set>
#include <string>

namespace tovak::popcap_game::logic {
class BaseGameSession;
}

namespace tovak::popcap_game::gui {

// The application's screen system in the game layer: the screen stack, and the game session of
// the running game (none until the game layer made one).
class GameScreenSystem : public popcap::ScreenSystem {
public:
    explicit GameScreenSystem(popcap::App& app);
    virtual logic::BaseGameSession* current_game_session() const;
};

// The trophy room, opened over the current screen with the set of trophies it shows.
class TrophyRoomScreen : public screens::Screen {
public:
    explicit TrophyRoomScreen(std::set<std::string> trophies) : trophies_(std::move(trophies)) {}
    const std::set<std::string>& trophies() const { return trophies_; }

private:
    std::set<std::string> trophies_;
};

class App : public popcap::App {
public:
    void Init() override { popcap::App::Init(); }
    bool should_quit() override { return !screen_system(); }
    std::unique_ptr<popcap::ScreenSystem> make_screen_system() override;

    // The game layer's screen system (the base makes a GameScreenSystem); the caller owns it.
    virtual std::unique_ptr<GameScreenSystem> create_screen_system();
    virtual void open_trophy_room(const std::set<std::string>& trophies) { (void)trophies; }

    // The session of the application's screen system; none without one.
    virtual logic::BaseGameSession* game_session() const;
};

} // namespace tovak::popcap_game::gui
