#include "game/engine/util/Lookups.h"

#include "app/App.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/logic/GameSession.h"

namespace tovak::popcap_game::kr_engine {

namespace {
int g_hint_search_mode = 0;
std::set<std::string>* g_hint_search_names = nullptr;
} // namespace

popcap::ScreenSystem* game_screen_system()
{
    const popcap::App* app = popcap::App::instance();
    return app ? app->screen_system() : nullptr;
}

EngineApplication* engine_application() { return dynamic_cast<EngineApplication*>(popcap::App::instance()); }

logic::BaseGameSession* game_session()
{
    const EngineApplication* app = engine_application();
    return app ? app->game_session() : nullptr;
}

ActionGame* current_game()
{
    logic::BaseGameSession* session = game_session();
    return session ? dynamic_cast<ActionGame*>(session->game().get()) : nullptr;
}

std::shared_ptr<ActionScene> current_scene()
{
    const ActionGame* game = current_game();
    return game ? game->current_action_scene() : nullptr;
}

std::shared_ptr<GameResources> resources_of_game(const logic::BaseGame& game)
{
    const logic::BaseGameSession* session = game.session();
    return session ? session->resources() : nullptr;
}

std::shared_ptr<GameResources> resources_of_game_object(const logic::BaseGameObject& object)
{
    return object.owner() ? resources_of_game(*object.owner()) : nullptr;
}

std::shared_ptr<GameResources> resources_of_scene_object(const logic::BaseSceneObject& object)
{
    return object.owner() ? resources_of_game_object(*object.owner()) : nullptr;
}

void set_hint_search_mode(int mode) { g_hint_search_mode = mode; }
int hint_search_mode() { return g_hint_search_mode; }
void set_hint_search_names(std::set<std::string>* names) { g_hint_search_names = names; }
std::set<std::string>* hint_search_names() { return g_hint_search_names; }

std::shared_ptr<ContainerFaderSceneObject> find_open_container_fader(const logic::BaseScene& scene)
{
    return find_container_fader_of<ContainerFaderSceneObject>(scene);
}

std::shared_ptr<ContainerSceneObject> find_open_container(const logic::BaseScene& scene)
{
    return find_open_container_of<ContainerSceneObject, ContainerFaderSceneObject>(scene);
}

} // namespace tovak::popcap_game::kr_engine
