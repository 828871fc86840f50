#pragma once
// The game session: owns the action bus, the game resources, the current user and the current
// game. The engine's session also saves and loads games on request: each save is written to a
// temporary file and takes the save's name only when complete, and the ten previous saves of the
// slot stay as numbered copies that loading falls back to.
#include "game/logic/Actions.h"
#include "game/logic/ObjectTree.h"
#include "game/logic/User.h"

#include "media/MusicManager.h"

#include <functional>
#include <memory>
#include <string>

namespace tovak::popcap_game {
class GameResources;
}

namespace tovak::popcap_game::logic {

class BaseGameSession {
public:
    BaseGameSession() = default;
    BaseGameSession(const BaseGameSession&) = delete;
    BaseGameSession& operator=(const BaseGameSession&) = delete;
    virtual ~BaseGameSession();

    virtual void user_changed() {}
    // The current player is about to be replaced by another (or by none); its profile objects are
    // still attached.
    virtual void user_leaving() {}
    // The current player's profile changed (a flag, the difficulty): the engine's session writes
    // it at once, so neither a player change nor a crash loses it.
    virtual void profile_changed() {}
    virtual void on_update(float elapsed) { (void)elapsed; }
    virtual void game_attached() {}
    virtual void game_detaching() {}

    ActionDispatcher& actions_dispatcher() { return dispatcher_; }
    void set_resources(const std::shared_ptr<GameResources>& resources) { resources_ = resources; }
    const std::shared_ptr<GameResources>& resources() const { return resources_; }
    void set_user(const std::shared_ptr<User>& user);
    const std::shared_ptr<User>& user() const { return user_; }
    void attach_game(const std::shared_ptr<BaseGame>& game, bool show_at_once);
    void detach_game();
    const std::shared_ptr<BaseGame>& game() const { return game_; }
    bool is_game_attached() const { return game_attached_; }

    void update(float elapsed);

private:
    ActionDispatcher dispatcher_;
    std::shared_ptr<GameResources> resources_;
    std::shared_ptr<User> user_;
    std::shared_ptr<BaseGame> game_;
    bool game_attached_ = false;
};

// The session of the running game screen system (the engine's look-up of it); null when none runs.
// The application sets it when it makes the session and clears it at shutdown.
BaseGameSession* current_game_session();
void set_current_game_session(BaseGameSession* session);
// Tells the running session's bus that the application's window has been made anew
// ("make_app_window"); nothing while no session runs.
void announce_app_window();

} // namespace tovak::popcap_game::logic

namespace tovak::popcap_game::kr_engine {

// What a saved game holds after the game: the usage-statistics state and the resource groups'
// ignore lists. Start-up installs the writer and the reader of these blocks; without them a saved
// game holds the game alone. The reader only reads: what it returns puts the blocks in place, and
// the session calls that once the whole copy has read, so that a copy that fails changes nothing.
struct SavedGameExtras {
    std::function<void(io::OStream&)> save;
    std::function<std::function<void()>(io::IStream&)> load;
};
SavedGameExtras set_saved_game_extras(SavedGameExtras extras);

// The slot name the engine's game saves under.
class SlotNamed {
public:
    virtual ~SlotNamed() = default;
    virtual const std::string& slot_name() const = 0;
};

class KestrelRoadGameSession : public logic::BaseGameSession {
public:
    explicit KestrelRoadGameSession(const std::string& profiles_folder);
    KestrelRoadGameSession();
    ~KestrelRoadGameSession() override; // saves the user's profile

    void on_update(float elapsed) override;
    // Both write the current player's profile.
    void user_leaving() override { save_user(); }
    void profile_changed() override { save_user(); }

    // True when the game reached its save file. A refused slot name, demo playback or a failed
    // write is logged and leaves every file of the slot as it was.
    bool save_game(const std::shared_ptr<logic::BaseGame>& game, const std::shared_ptr<logic::User>& user, bool quick);
    std::shared_ptr<logic::BaseGame> load_game(const std::string& slot, const std::shared_ptr<logic::User>& user,
                                               bool quick);
    bool saved_game_exists(const std::string& slot, const std::shared_ptr<logic::User>& user) const;
    void delete_saved_game(const std::string& slot, const std::shared_ptr<logic::User>& user);
    // In the background (the default): the profile's sync and rename are left to the background
    // writer, so a profile saved while a scene plays never waits for the disk.
    void save_user(bool in_background = true);
    void report_survey_complete(); // the usage-statistics event "survey_complete"

    // The game's music sets, advanced by every update; none until start-up gives the manager over
    // the application's music interface (a run without sound has none).
    void set_music(std::unique_ptr<MusicManager> music) { music_ = std::move(music); }
    MusicManager* music() const { return music_.get(); }

    logic::Users& users() { return users_; }
    const std::string& profiles_folder() const { return users_.profiles_folder(); }
    // The path of a copy, empty when the user's folder or the slot is not a safe name.
    std::string checked_save_path(const logic::User& user, int copy, const std::string& slot, bool quick) const;

    // The pending requests, served by the next update.
    bool save_requested() const { return save_requested_; }
    bool save_quick() const { return save_quick_; }
    const std::string& pending_load() const { return pending_load_; }
    bool load_quick() const { return load_quick_; }

private:
    void on_action(const logic::BaseAction& action);

    logic::Users users_;
    std::unique_ptr<MusicManager> music_;
    bool save_requested_ = false;
    bool save_quick_ = false;
    std::string pending_load_;
    bool load_quick_ = false;
    std::unique_ptr<logic::PacketActionRegistrator> registrator_;
};

// The title's session: every user that becomes current gets game statistics and a difficulty
// holder when it has none.
class Ferrowick3GameSession : public KestrelRoadGameSession {
public:
    using KestrelRoadGameSession::KestrelRoadGameSession;
    void user_changed() override;
};

// Called after each file operation of a save with its name ("written", "deleted", "renamed",
// "copied", "saved"); the crash tests stop the process there.
std::function<void(const char* step)>& save_step_hook();

// The game's slot name: that of a game that carries one, else "default".
std::string slot_name_of(const logic::BaseGame& game);

} // namespace tovak::popcap_game::kr_engine
