/*
 * Connects the application's life cycle to the game session. The screen system is made and
 * initialised here and its session registered as the running one; later window and focus events
 * are dispatched to the session held by that system.
 */
#include "game/gui/base/GuiApp.h"

#include "game/logic/GameSession.h"

namespace tovak::popcap_game::gui {

void App::fire(const char* action)
{
    GameScreenSystem* system = game_screen_system();
    if (logic::BaseGameSession* session = system ? system->game_session().get() : nullptr)
        session->actions_dispatcher().dispatch(logic::BaseAction(logic::ActionId(action)));
}

void App::MakeWindow()
{
    // The window is made before the action is fired, so handlers run after the base has done its
    // work; the focus changes fire first.
    popcap::App::MakeWindow();
    fire("make_app_window");
}

void App::GotFocus()
{
    fire("app_got_focus");
    popcap::App::GotFocus();
}

void App::LostFocus()
{
    fire("app_lost_focus");
    popcap::App::LostFocus();
}

bool App::should_quit()
{
    const popcap::ScreenSystem* system = screen_system();
    if (!system)
        return true;
    if (!system->is_empty()) {
        // Remembers that a screen was seen: an empty stack gives false before the first screen and
        // true after the last.
        had_screens_ = true;
        return false;
    }
    return had_screens_;
}

std::unique_ptr<popcap::ScreenSystem> App::make_screen_system()
{
    std::unique_ptr<GameScreenSystem> system = make_game_screen_system();
    if (!system)
        return system;
    // The session is made inside init, so it can be registered only after this call.
    system->init();
    // The program's one screen system: its session is the running one.
    if (system->game_session())
        logic::set_current_game_session(system->game_session().get());
    return system;
}

std::unique_ptr<GameScreenSystem> App::make_game_screen_system() { return std::make_unique<GameScreenSystem>(*this); }

GameScreenSystem* App::game_screen_system() const { return dynamic_cast<GameScreenSystem*>(screen_system()); }

logic::BaseGameSession* App::game_session() const
{
    GameScreenSystem* system = game_screen_system();
    return system ? system->current_game_session() : nullptr;
}

} // namespace tovak::popcap_game::gui
