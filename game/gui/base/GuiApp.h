#pragma once
// The game layer's application base: it makes the game screen system, ends the program once the
// screen stack is empty, turns the window's re-creation and the focus changes into the session's
// actions "make_app_window", "app_got_focus" and "app_lost_focus", and declares how the trophy
// room is opened.
#include "game/gui/base/GameScreenSystem.h"

#include "app/App.h"
#include "tovak/popcap/gui/Screen.h"

#include <memory>
#include <set>
#include <string>

namespace tovak::popcap_game::logic {
class BaseGameSession;
}

namespace tovak::popcap_game::gui {

class App : public popcap::App {
public:
    // The base window, then "make_app_window" while the screen system holds a session.
    void MakeWindow() override;
    void Init() override { popcap::App::Init(); }
    // "app_got_focus" / "app_lost_focus" while the screen system holds a session, then the base.
    void GotFocus() override;
    void LostFocus() override;
    // True without a screen system, or once the stack has become empty (the last screen has left).
    // A stack that never held a screen does not end the program: the start-up has not pushed its
    // first screen yet.
    bool should_quit() override;
    // Makes the game screen system and lets it connect the session's actions; its session becomes
    // the running one.
    std::unique_ptr<popcap::ScreenSystem> make_screen_system() override;

    virtual void open_trophy_room(const std::set<std::string>& trophies) { (void)trophies; }
    virtual std::unique_ptr<GameScreenSystem> make_game_screen_system();

    GameScreenSystem* game_screen_system() const;
    // The running engine's session (see GameScreenSystem::current_game_session); none without a
    // screen system.
    virtual logic::BaseGameSession* game_session() const;

private:
    void fire(const char* action);

    bool had_screens_ = false;
};

} // namespace tovak::popcap_game::gui
