// The engine's part of the program's start-up, in one place: the scan of the level list, the scenes
// the scenario makes and the game's script classes (the application is the title's); the scene
// objects' classes join the saved games' class factories, the objects' static data gets its cover
// tests over live scenes, and the items lying in scenes get the hint search's take test;
// "start_mini_game" makes the mini-game objects by type; the scene input handler carries inventory
// items as the real in-hand pictures, those of the global items from the game's resources; the
// input-mask overlay is the scene's, and tells an object in hand by the scene's hand; and the
// action runtime installs itself where the layers below call it (the mini-game starters' lists
// among them).
#include "game/engine/core/EngineStartup.h"

#include "game/engine/actions/ActionLists.h"
#include "game/engine/actions/ActionQueries.h"
#include "game/engine/actions/Conditions.h"
#include "game/engine/actions/LuaActionScripts.h"
#include "game/engine/base/data/EngineRuntimeHooks.h"
#include "game/engine/base/data/LevelFiles.h"
#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/engine/core/builder/EngineSceneBuilderServices.h"
#include "game/engine/core/builder/HiddenObjectsSceneBuilder.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/DialogPageDispatchers.h"
#include "game/engine/core/scene/Ferrowick3Scene.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/hints/Hinter.h"
#include "game/engine/objects/ClickPenaltySceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/MaterialObjectInputMaskRenderable.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/ObjectHitTests.h"
#include "game/engine/objects/ObjectInHandSceneObject.h"
#include "game/engine/objects/ObjectSceneHooks.h"
#include "game/engine/objects/OpenContainers.h"
#include "game/engine/objects/SceneObjectFactory.h"
#include "game/engine/scripting/EngineScriptRegistration.h"
#include "game/engine/scripting/LuaSceneScriptWrapper.h"
#include "game/engine/support/InventoryItemInHandRenderable.h"
#include "game/engine/support/SceneExitServices.h"
#include "game/engine/util/EngineNames.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/GameObjects.h"
#include "game/logic/GameResourcesSetup.h"
#include "game/logic/MiniGameStarter.h"
#include "game/logic/ObjectTree.h"
#include "game/logic/Scenario.h"
#include "game/logic/SkipableBlocks.h"
#include "game/logic/StartupHooks.h"
#include "game/scripting/ScriptHost.h"

#include "app/ConfigValue.h"
#include "app/Startup.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "tovak/CachedCast.h"

namespace tovak::popcap_game::kr_engine {

namespace {

struct LevelScanRegistration {
    LevelListScan scan;
    LevelScanRegistration()
    {
        popcap::set_level_scan({[this] { scan.start(); }, [this] { scan.join(); }});
    }
    ~LevelScanRegistration() { popcap::set_level_scan({}); }
};

LevelScanRegistration level_scan_registration;

struct SceneMakerRegistration {
    SceneMakerRegistration()
    {
        KestrelRoadGameScenario::set_scene_maker(
            [](const std::string& name) { return std::make_shared<KestrelRoadScene>(name); });
        Ferrowick3GameScenario::set_scene_maker(
            [](const std::string& name) { return std::make_shared<Ferrowick3Scene>(name); });
        KestrelRoadGameScenario::set_builders_registrar(
            [](const KestrelRoadGameScenario& scenario, SceneBuilders& builders) {
                if (dynamic_cast<const Ferrowick3GameScenario*>(&scenario))
                    register_ferrowick3_scene_builders(builders);
                else
                    register_scene_builders(builders);
            });
    }
    ~SceneMakerRegistration()
    {
        KestrelRoadGameScenario::set_scene_maker({});
        Ferrowick3GameScenario::set_scene_maker({});
        KestrelRoadGameScenario::set_builders_registrar({});
    }
};

SceneMakerRegistration scene_maker_registration;

// The hidden-object scenes get their objects from the scene-object library.
struct BuilderServicesRegistration {
    BuilderServicesRegistration()
    {
        SceneBuilderServices::set_defaults(std::make_shared<EngineSceneBuilderServices>());
    }
    ~BuilderServicesRegistration() { SceneBuilderServices::set_defaults(nullptr); }
};

BuilderServicesRegistration builder_services_registration;

// The game's script classes join the base classes as soon as the script state is made.
struct ScriptClassesRegistration {
    ScriptClassesRegistration()
    {
        set_game_script_registration([] {
            register_script_game_classes(lua_state());
            install_game_script_maker();
        });
    }
    ~ScriptClassesRegistration() { set_game_script_registration(nullptr); }
};

ScriptClassesRegistration script_classes_registration;

// The scenes prepared in the background describe their resource groups to the group manager.
struct ResourceRequesterRegistration {
    ResourceRequesterRegistration() { set_scene_resource_requester(define_resource_groups); }
    ~ResourceRequesterRegistration() { set_scene_resource_requester({}); }
};

ResourceRequesterRegistration resource_requester_registration;

} // namespace

// The scene objects' part.
namespace {

struct SceneObjectFactoriesRegistration {
    SceneObjectFactoriesRegistration()
    {
        register_scene_object_factories();
        install_scene_cover_tests();
        install_hint_take_test();
        install_mini_game_maker();
    }
};

SceneObjectFactoriesRegistration scene_object_factories_registration;

} // namespace

// The scene input handler's in-hand pictures.
namespace {

// A global item is one the global items' folders know.
bool is_global_item(const BaseInventorySlotGameObject& item)
{
    const std::string id = "inventory/" + item.item_name().str();
    return global_item_resource_id(id) != id;
}

std::shared_ptr<ItemInHandRenderable> make_in_hand(const KestrelRoadSceneInputHandler::ItemPtr& item, bool contour,
                                                   bool contour_in_touch)
{
    if (!item)
        return nullptr;
    if (is_global_item(*item))
        return std::make_shared<GlobalInventoryItemInHandRenderable>(item, nullptr, contour, contour_in_touch);
    return std::make_shared<InventoryItemInHandRenderable>(item, nullptr, contour, contour_in_touch);
}

struct HandRenderableRegistration {
    HandRenderableRegistration() { KestrelRoadSceneInputHandler::set_hand_renderable_maker(&make_in_hand); }
    ~HandRenderableRegistration() { KestrelRoadSceneInputHandler::set_hand_renderable_maker(nullptr); }
};

HandRenderableRegistration hand_renderable_registration;

} // namespace

// The input-mask overlay's part.
namespace {

KestrelRoadSceneInputHandler* input_handler_of(logic::BaseScene* scene)
{
    auto* engine_scene = dynamic_cast<KestrelRoadScene*>(scene);
    return engine_scene ? dynamic_cast<KestrelRoadSceneInputHandler*>(engine_scene->input_handler().get()) : nullptr;
}

struct InputMaskOverlayRegistration {
    InputMaskOverlayRegistration()
    {
        set_input_mask_layer_refresh([](logic::BaseScene& scene) {
            if (auto* engine_scene = dynamic_cast<KestrelRoadScene*>(&scene))
                engine_scene->refresh_input_masks();
        });
        MaterialObjectInputMaskRenderable::set_hand_query([](const MaterialSceneObject& object) {
            KestrelRoadSceneInputHandler* handler = input_handler_of(object.owner());
            if (!handler)
                return object.render_layer() == 1; // a scene without the engine's hand
            const std::shared_ptr<ObjectInHandSceneObject> held = handler->object_in_hand();
            return held && static_cast<const MaterialSceneObject*>(held.get()) == &object;
        });
    }
    ~InputMaskOverlayRegistration()
    {
        set_input_mask_layer_refresh({});
        MaterialObjectInputMaskRenderable::set_hand_query({});
    }
};

InputMaskOverlayRegistration input_mask_overlay_registration;

} // namespace

// The action runtime's part.
namespace {

// The actions list of the node at the holder's path, run as one list with each action's options,
// conditions and delays; none when the list is empty.
SceneActions stored_actions(popcap::PopCapPropertyHolder& holder)
{
    auto list = std::make_shared<ActionList>();
    read_actions(holder.value("actions", std::string()), holder.path().str(), holder.manager_id(), *list);
    if (list->empty())
        return {};
    return {[list](logic::BaseScene& s) { run_action_list(*list, dynamic_cast<ActionScene*>(&s)); }};
}

// A block's list under "root/scenes/<scene>/stored_actions/skipable_blocks/<block>/<part>".
SceneActions block_actions(const std::string& scene, const std::string& block, const char* part)
{
    const std::string path = "root/scenes/" + scene + "/stored_actions/skipable_blocks/" + block + "/" + part;
    popcap::PopCapPropertyHolder holder(path, scene);
    if (!holder.properties())
        return {};
    return stored_actions(holder);
}

// What exits, triggers and inventory items ask of level data and the scene, answered by the
// runtime's conditions and action reader and the engine scene's resources and containers.
class RuntimeSceneServices : public SceneExitServices {
public:
    bool test_active_conditions(const NamedProperties& conditions, logic::BaseScene* scene) override
    {
        return kr_engine::test_active_conditions(conditions, cached_dynamic_cast<ActionScene>(scene));
    }
    void read_actions(const std::string& list, const std::string& path, const std::string& manager_id,
                      std::vector<std::shared_ptr<NamedProperties>>& out) override
    {
        out.clear();
        kr_engine::read_actions(list, path, manager_id, out);
    }
    bool has_open_container(logic::BaseScene* scene) override { return scene && find_open_container(*scene); }
    bool has_scene_resources(logic::BaseScene* scene) override { return resources_of(scene) != nullptr; }
    std::shared_ptr<Sexy::Image> scene_image(logic::BaseScene* scene, const std::string& id) override
    {
        const auto resources = resources_of(scene);
        return resources ? resources->image(id) : nullptr;
    }

private:
    static std::shared_ptr<SceneResourcesObject> resources_of(logic::BaseScene* scene)
    {
        const auto* engine_scene = dynamic_cast<KestrelRoadScene*>(scene);
        return engine_scene ? engine_scene->resources() : nullptr;
    }
};

struct ActionRuntimeRegistration {
    ActionRuntimeRegistration() { install_action_runtime_hooks(); }
};

ActionRuntimeRegistration action_runtime_registration;

} // namespace

void install_action_runtime_hooks()
{
    // Script actions and script conditions run in the program's script state.
    set_action_scripts(std::make_shared<LuaActionScripts>());
    add_custom_action_reader([](const std::string& type, popcap::PopCapPropertyHolder& holder, ActionPtr& record) {
        if (type != "set_scene_objects_offset")
            return false;
        return read_scene_objects_offset(type, holder.value("offset", "0; 0"), record);
    });
    ActionsPropertyValueSelecter::set_actions_reader(
        [](const std::string& actions, popcap::PopCapPropertyHolder& holder, const std::string& scene) {
            ActionList list;
            read_actions(actions, holder.path().str(), scene, list);
        });
    ClickPenaltyServices::set_runnable_query([](logic::BaseScene& scene, MaterialSceneObject& object) {
        return has_runnable_action(object.state_actions(), dynamic_cast<ActionScene*>(&scene));
    });
    MiniGameStarter::set_actions_reader([](const std::string&, popcap::PopCapPropertyHolder& holder,
                                           SceneActions& actions) { actions = stored_actions(holder); });
    SkipableBlocksManager::set_definition_reader(
        [](const std::string& scene, const std::string& block, SkipableBlocksManager::BlockData& data) {
            data.on_finish = block_actions(scene, block, "on_finish");
            data.on_skip = block_actions(scene, block, "on_skip");
            data.on_complete = block_actions(scene, block, "on_complete");
        });
    KestrelRoadSceneInputHandler::Hooks input;
    input.play_sound = [](const std::string& name) { play_sound(name); };
    input.play_sound_variant = [](const std::string& name) { play_sound_variant(name); };
    input.run_actions = [](const ActionList& list, logic::BaseScene& scene) {
        run_action_list(list, dynamic_cast<ActionScene*>(&scene));
    };
    input.leads_to_scene = [](MaterialSceneObject& object, logic::BaseScene& scene) {
        std::string target;
        auto* action_scene = dynamic_cast<ActionScene*>(&scene);
        if (!action_scene || !any_property_matches(object, *action_scene, &target))
            target.clear();
        return target;
    };
    input.global_item_targets = [](const logic::BaseScene& scene, std::set<std::string>& out) {
        std::set<std::string> items;
        global_items_used_by_scene(scene, items);
        for (const std::string& item : items)
            global_item_targets(item, scene.name(), out);
    };
    KestrelRoadSceneInputHandler::set_hooks(std::move(input));
    SceneExitServices::install(std::make_shared<RuntimeSceneServices>());
    set_conditions_test([](const NamedProperties& record, logic::BaseScene* scene) {
        return test_active_conditions(record, cached_dynamic_cast<ActionScene>(scene));
    });
    DialogPageSceneActionDispatcher::set_hooks({[](const ActionList& list, KestrelRoadScene& scene) {
                                                    run_action_list(list, dynamic_cast<ActionScene*>(&scene));
                                                },
                                                [](const NamedProperties& record, KestrelRoadScene& scene) {
                                                    return test_active_conditions(record,
                                                                                  dynamic_cast<ActionScene*>(&scene));
                                                }});
    EngineRuntimeHooks hooks;
    hooks.run_main_thread_tasks = [] { run_main_thread_tasks(); };
    hooks.start_action_runtime = [](bool design_mode, std::shared_ptr<BaseActionsLog> log) {
        start_action_runtime(design_mode, std::move(log));
    };
    hooks.read_and_run_actions = [](const std::string& entries, const std::string& path, const std::string& manager,
                                    logic::BaseScene& scene) {
        ActionList list;
        read_actions(entries, path, manager, list);
        run_action_list(list, dynamic_cast<ActionScene*>(&scene));
    };
    hooks.run_actions = [](const EngineRuntimeHooks::Actions& actions, logic::BaseScene& scene) {
        run_action_list(actions, dynamic_cast<ActionScene*>(&scene));
    };
    set_engine_runtime_hooks(std::move(hooks));
    popcap::set_property_file_loaded_hook([](const std::string& id) {
        // In design mode the engine hears the edits of every tree it loads.
        if (popcap::config::design_mode.value())
            if (popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance())
                if (properties::PropertyManager* manager = selecter->manager(id))
                    manager->add_listener(&property_events_listener());
        if (ReadActionsRegistry* registry = ReadActionsRegistry::instance())
            registry->read_level(id);
    });
}

void start_action_runtime(bool design_mode, std::shared_ptr<BaseActionsLog> design_log)
{
    set_main_thread();
    register_templates_property_manager();
    if (!design_mode)
        return;
    set_actions_log(std::move(design_log));
    ReadActionsRegistry::make();
}

} // namespace tovak::popcap_game::kr_engine

// The marker by which the program's link takes this file.
extern "C" const int velmora_engine_startup_hooks = 1;
