#pragma once
// The game layer's screen system: the screen stack with the game session and its one in-game
// screen. It answers the session's "attach_game" and "detach_game" (showing and taking off the
// in-game screen), "pause" and "resume" (counted: sounds pause on the first and resume with the
// last), "set_cursor" (the framework's cursors and the game's own cursors under "cursors/") and
// "survey_screen_pushing"; it advances the session every frame unless paused, and toggles the
// script debugger window on F8. The engine and the titles make their own session and in-game screen
// through the factory operations.
#include "tovak/popcap/gui/PopCapScreenSystem.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

namespace Sexy {
class BaseCursorDrawer;
}

namespace tovak::popcap {
class App;
class Control;
} // namespace tovak::popcap

namespace tovak::popcap_game::logic {
struct BaseAction;
class BaseGameSession;
class PacketActionRegistrator;
} // namespace tovak::popcap_game::logic

namespace tovak::popcap_game::gui {

class BaseGameScreen;

// The framework's cursor number of a cursor name: "normal" 0, "hand" 1, "none" 11, any other
// name 12 (a cursor of the game's own); the names are compared exactly.
int cursor_kind(const std::string& name);

class GameScreenSystem : public popcap::ScreenSystem {
public:
    explicit GameScreenSystem(popcap::App& app);
    ~GameScreenSystem() override;

    // Makes the session, connects its actions and makes the in-game screen; run once, right after
    // construction.
    void init();

    void after_update() override;
    void on_window_message(uint32_t message, uintptr_t wparam, intptr_t lparam) override;

    virtual int adjust_cursor_kind(int kind) { return kind; }
    // The drawer of a game cursor: the animation "cursors/<name>" of the session's resources, else
    // its picture; none when neither is there.
    virtual std::shared_ptr<Sexy::BaseCursorDrawer> make_cursor_drawer(const std::string& name);
    virtual std::shared_ptr<logic::BaseGameSession> make_game_session();
    virtual std::shared_ptr<BaseGameScreen> make_game_screen();

    popcap::App& app() const { return app_; }
    const std::shared_ptr<logic::BaseGameSession>& game_session() const { return session_; }
    // The running engine's session look-up (the session the start-up made; this system's own until
    // the start-up hands the session to the screen system).
    virtual logic::BaseGameSession* current_game_session() const;
    const std::shared_ptr<BaseGameScreen>& game_screen() const { return game_screen_; }
    bool is_game_screen_shown() const { return game_screen_shown_; }
    bool is_game_screen_pending() const { return game_screen_pending_; }

    void pause();
    void resume();
    bool is_paused() const { return pause_count_ > 0; }
    int pause_count() const { return pause_count_; }
    // The application's last frame time in seconds.
    float frame_seconds() const;

    void show_game_screen();
    void show_pending_game_screen();
    void handle_action(const logic::BaseAction& action);

private:
    void set_cursor(const std::string& name);
    void detach_game();

    popcap::App& app_;
    std::shared_ptr<logic::BaseGameSession> session_;
    std::shared_ptr<BaseGameScreen> game_screen_;
    bool game_screen_shown_ = false;
    bool game_screen_pending_ = false;
    std::unique_ptr<logic::PacketActionRegistrator> actions_;
    int pause_count_ = 0;
};

// Sizes each control to the area the screens are laid out for: the whole wide layout, also in the
// 4:3 shape, where the screens are placed at minus the letter box and the drawn screen shows its
// middle.
void size_to_layout(const GameScreenSystem& system, std::initializer_list<popcap::Control*> controls);

} // namespace tovak::popcap_game::gui
