#include "game/engine/util/Lookups.h"

#include "app/App.h"
#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/ContainerFaderSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameSession.h"
#include "game/logic/User.h"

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

// The open close-up is asked for every frame (the inventory panel, the hints): the faders among the
// scene's objects are collected once for each revision of its objects, in the scene's order; which
// of them is open is worked out on every call.
std::shared_ptr<ContainerFaderSceneObject> find_open_container_fader(const logic::BaseScene& scene)
{
    struct Collected {
        uint64_t revision = 0;
        std::vector<std::weak_ptr<ContainerFaderSceneObject>> faders;
    };
    thread_local Collected collected;
    if (collected.revision != scene.objects_revision()) {
        std::vector<std::shared_ptr<ContainerFaderSceneObject>> faders;
        collect_scene_objects<ContainerFaderSceneObject>(scene, faders);
        collected.faders.assign(faders.begin(), faders.end());
        collected.revision = scene.objects_revision();
    }
    std::vector<std::shared_ptr<ContainerFaderSceneObject>> faders;
    faders.reserve(collected.faders.size());
    for (const auto& weak : collected.faders)
        if (auto fader = weak.lock())
            faders.push_back(std::move(fader));
    return open_fader_of(faders);
}

std::shared_ptr<ContainerSceneObject> find_open_container(const logic::BaseScene& scene)
{
    return find_open_container_of<ContainerSceneObject, ContainerFaderSceneObject>(scene);
}

bool is_container_fader(const logic::BaseSceneObject* object)
{
    return dynamic_cast<const ContainerFaderSceneObject*>(object) != nullptr;
}

std::shared_ptr<KestrelRoadSceneInputHandler> scene_input_handler(const logic::BaseScene& scene)
{
    if (const auto* engine_scene = dynamic_cast<const KestrelRoadScene*>(&scene))
        return std::dynamic_pointer_cast<KestrelRoadSceneInputHandler>(engine_scene->input_handler());
    return find_first_scene_object<KestrelRoadSceneInputHandler>(scene);
}

bool scene_input_idle(const logic::BaseScene& scene)
{
    const std::shared_ptr<KestrelRoadSceneInputHandler> handler = scene_input_handler(scene);
    return handler && handler->ready_for_input();
}

bool scene_carries_object(const logic::BaseScene& scene)
{
    const std::shared_ptr<KestrelRoadSceneInputHandler> handler = scene_input_handler(scene);
    return handler && handler->object_in_hand();
}

math::Point2<int> current_pointer_position(const ActionGame* game)
{
    const std::shared_ptr<ActionScene> scene = game ? game->current_action_scene() : nullptr;
    const auto* base = dynamic_cast<const logic::BaseScene*>(scene.get());
    const std::shared_ptr<KestrelRoadSceneInputHandler> handler = base ? scene_input_handler(*base) : nullptr;
    return handler ? handler->current_position() : math::Point2<int>(0, 0);
}

std::shared_ptr<SceneResourcesObject> scene_resources_of(const logic::BaseSceneObject& object)
{
    const auto* scene = dynamic_cast<const KestrelRoadScene*>(object.owner());
    return scene ? scene->resources() : nullptr;
}

std::shared_ptr<SceneResourcesObject> current_scene_resources(const ActionGame& game)
{
    const std::shared_ptr<ActionScene> scene = game.current_action_scene();
    const auto* engine_scene = dynamic_cast<const KestrelRoadScene*>(scene.get());
    return engine_scene ? engine_scene->resources() : nullptr;
}

namespace {

std::shared_ptr<logic::User> current_user()
{
    const logic::BaseGameSession* session = game_session();
    return session ? session->user() : nullptr;
}

} // namespace

std::shared_ptr<logic::BaseProfileObject> current_game_stat()
{
    const std::shared_ptr<logic::User> user = current_user();
    return user ? find_game_stat(user->profile_objects()) : nullptr;
}

std::shared_ptr<GameDifficultRules> current_difficulty_rules()
{
    const std::shared_ptr<logic::User> user = current_user();
    const auto holder =
        user ? std::dynamic_pointer_cast<DifficultHolderProfileObject>(find_difficult_holder(user->profile_objects()))
             : nullptr;
    return holder ? holder->rules() : nullptr;
}

void set_current_difficulty_rules(const std::shared_ptr<GameDifficultRules>& rules)
{
    const std::shared_ptr<logic::User> user = current_user();
    if (const auto holder = user ? std::dynamic_pointer_cast<DifficultHolderProfileObject>(
                                       find_difficult_holder(user->profile_objects()))
                                 : nullptr)
        holder->set_rules(rules);
}

const ObjectsStaticData::SceneStaticData* scene_static_data(const logic::BaseScene& scene)
{
    logic::BaseGame* owner = scene.owner();
    auto* game = dynamic_cast<KestrelRoadGame*>(owner ? owner : dynamic_cast<logic::BaseGame*>(current_game()));
    return game ? game->static_data().find(scene.name()) : nullptr;
}

bool object_static_data_missing(const logic::BaseScene& scene, const std::string& object)
{
    const ObjectsStaticData::SceneStaticData* data = scene_static_data(scene);
    return !data || data->covers.count(object) == 0;
}

void collect_live_material_objects(const KestrelRoadScene& scene,
                                   std::vector<std::shared_ptr<MaterialSceneObject>>& out)
{
    collect_material_objects<MaterialSceneObject>(scene, out);
}

void collect_renderable_objects(const KestrelRoadScene& scene, std::vector<std::shared_ptr<MaterialSceneObject>>& out)
{
    collect_material_objects<MaterialSceneObject>(scene, out);
    std::erase_if(out, [](const auto& object) { return dynamic_cast<ContainerFrameSceneObject*>(object.get()); });
}

} // namespace tovak::popcap_game::kr_engine
