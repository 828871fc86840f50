#include "game/gui/base/GuiApp.h"

#include "game/logic/GameSession.h"

#include "resources/GroupResourceManager.h"

namespace tovak::popcap_game::gui {

GameScreenSystem::GameScreenSystem(popcap::App& app)
    : popcap::ScreenSystem(*app.mWidgetManager, app.group_resource_manager())
{}

logic::BaseGameSession* GameScreenSystem::current_game_session() const { return logic::current_game_session(); }

std::unique_ptr<popcap::ScreenSystem> App::make_screen_system() { return create_screen_system(); }

std::unique_ptr<GameScreenSystem> App::create_screen_system() { return std::make_unique<GameScreenSystem>(*this); }

logic::BaseGameSession* App::game_session() const
{
    auto* system = dynamic_cast<GameScreenSystem*>(screen_system());
    return system ? system->current_game_session() : nullptr;
}

} // namespace tovak::popcap_game::gui
