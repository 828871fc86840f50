/*
 * Connects the engine's scenes, input, dialogs, exits and property loading to the action runtime.
 * A static object installs the callbacks during static initialization; from then on those layers
 * reach the list runner and the condition tests through them, with the scene cast to ActionScene,
 * which gives null for a scene of another kind. A later step, told whether design mode is on,
 * records the main thread and in design mode also sets the log and makes the registry of read
 * actions. The callbacks look up the registry and the design flag when they are called, so
 * installing them first is in order.
 */
#include "game/engine/actions/ActionsStartup.h"

#include "game/engine/actions/ActionQueries.h"
#include "game/engine/objects/ClickPenaltySceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/ObjectSceneHooks.h"

#include "game/engine/actions/ActionLists.h"
#include "game/engine/actions/Conditions.h"
#include "game/engine/actions/LuaActionScripts.h"
#include "game/engine/actions/actions_local.h"
#include "game/engine/base/data/EngineRuntimeHooks.h"
#include "game/engine/base/data/LevelFiles.h"
#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/DialogPageDispatchers.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/support/SceneExitServices.h"
#include "game/engine/util/EngineNames.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/GameResourcesSetup.h"
#include "game/logic/ObjectTree.h"
#include "game/logic/SkipableBlocks.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "tovak/CachedCast.h"

namespace tovak::popcap_game::kr_engine {

namespace {

// A block's list under "root/scenes/<scene>/stored_actions/skipable_blocks/<block>/<part>".
SceneActions block_actions(const std::string& scene, const std::string& block, const char* part)
{
    // For scene "cellar", block "intro" and part "on_skip" this is
    // "root/scenes/cellar/stored_actions/skipable_blocks/intro/on_skip"; the scene's name also
    // serves as the manager id.
    const std::string path = "root/scenes/" + scene + "/stored_actions/skipable_blocks/" + block + "/" + part;
    popcap::PopCapPropertyHolder holder(path, scene);
    // A missing node gives the same default value as a node whose list has no actions.
    if (!holder.properties())
        return {};
    // The returned callback shares ownership of the list, so the actions outlive this function and
    // copies of the callback run the same records.
    auto list = std::make_shared<ActionList>();
    read_actions(holder.value("actions", std::string()), path, scene, *list);
    if (list->empty())
        return {};
    return {[list](logic::BaseScene& s) { run_action_list(*list, dynamic_cast<ActionScene*>(&s)); }};
}

// What exits, triggers and inventory items ask of level data and the scene, answered by the
// runtime's conditions and action reader and the engine scene's resources and containers.
class RuntimeSceneServices : public SceneExitServices {
public:
    bool test_active_conditions(const NamedProperties& conditions, logic::BaseScene* scene) override
    {
        // The qualifier is needed: inside the class the plain name finds this member, not the free
        // function.
        return kr_engine::test_active_conditions(conditions, cached_dynamic_cast<ActionScene>(scene));
    }
    void read_actions(const std::string& list, const std::string& path, const std::string& manager_id,
                      std::vector<std::shared_ptr<NamedProperties>>& out) override
    {
        // Clearing first keeps entries of an earlier call out of the caller's vector.
        out.clear();
        kr_engine::read_actions(list, path, manager_id, out);
    }
    bool has_open_container(logic::BaseScene* scene) override { return scene && find_open_container(*scene); }
    bool has_scene_resources(logic::BaseScene* scene) override { return resources_of(scene) != nullptr; }
    std::shared_ptr<Sexy::Image> scene_image(logic::BaseScene* scene, const std::string& id) override
    {
        // A scene without resources, a null scene included, gives a null image.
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

// Constructing this object is the whole installation, so it takes effect only when the linker
// keeps this unit.
struct Registration {
    Registration() { install_action_runtime_hooks(); }
};

Registration registration;

} // namespace

// The callbacks capture nothing; whatever they need beyond their arguments they look up at the
// time of the call.
void install_action_runtime_hooks()
{
    // Script actions and script conditions run in the program's script state.
    set_action_scripts(std::make_shared<LuaActionScripts>());
    // Returning false leaves the record untouched for a type this reader does not handle; a
    // missing "offset" reads as "0; 0".
    add_custom_action_reader([](const std::string& type, popcap::PopCapPropertyHolder& holder, ActionPtr& record) {
        if (type != "set_scene_objects_offset")
            return false;
        return read_scene_objects_offset(type, holder.value("offset", "0; 0"), record);
    });
    // The list is local and ends with the call, so only what the reading does on its way remains.
    ActionsPropertyValueSelecter::set_actions_reader(
        [](const std::string& actions, popcap::PopCapPropertyHolder& holder, const std::string& scene) {
            ActionList list;
            read_actions(actions, holder.path().str(), scene, list);
        });
    ClickPenaltyServices::set_runnable_query([](logic::BaseScene& scene, MaterialSceneObject& object) {
        return has_runnable_action(object.state_actions(), dynamic_cast<ActionScene*>(&scene));
    });
    // Each part is filled on its own: a block with only "on_skip" gets default values for the
    // other two.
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
    // An empty text means that the object leads nowhere. The target is cleared on failure because
    // the search may have written to it before giving up.
    input.leads_to_scene = [](MaterialSceneObject& object, logic::BaseScene& scene) {
        std::string target;
        auto* action_scene = dynamic_cast<ActionScene*>(&scene);
        if (!action_scene || !any_property_matches(object, *action_scene, &target))
            target.clear();
        return target;
    };
    // Gathering the items in a set first asks for the targets of each item once; the targets are
    // added to what the caller's set already holds.
    input.global_item_targets = [](const logic::BaseScene& scene, std::set<std::string>& out) {
        std::set<std::string> items;
        global_items_used_by_scene(scene, items);
        for (const std::string& item : items)
            global_item_targets(item, scene.name(), out);
    };
    // The hooks are handed over as one filled structure, so members have to be set above this
    // line.
    KestrelRoadSceneInputHandler::set_hooks(std::move(input));
    SceneExitServices::install(std::make_shared<RuntimeSceneServices>());
    set_conditions_test([](const NamedProperties& record, logic::BaseScene* scene) {
        return test_active_conditions(record, cached_dynamic_cast<ActionScene>(scene));
    });
    // The two callbacks are matched by position: the one that runs a list comes first, the one
    // that tests a record second.
    DialogPageSceneActionDispatcher::set_hooks({[](const ActionList& list, KestrelRoadScene& scene) {
                                                    run_action_list(list, dynamic_cast<ActionScene*>(&scene));
                                                },
                                                [](const NamedProperties& record, KestrelRoadScene& scene) {
                                                    return test_active_conditions(record,
                                                                                  dynamic_cast<ActionScene*>(&scene));
                                                }});
    // This is a reference to the shared hooks, so each assignment below takes effect there
    // directly.
    EngineRuntimeHooks& hooks = engine_runtime_hooks();
    hooks.run_main_thread_tasks = [] { run_main_thread_tasks(); };
    hooks.start_action_runtime = [](bool design_mode, std::shared_ptr<BaseActionsLog> log) {
        start_action_runtime(design_mode, std::move(log));
    };
    // The entries are read again on each call, and the list lives just long enough to be run.
    hooks.read_and_run_actions = [](const std::string& entries, const std::string& path, const std::string& manager,
                                    logic::BaseScene& scene) {
        ActionList list;
        read_actions(entries, path, manager, list);
        run_action_list(list, dynamic_cast<ActionScene*>(&scene));
    };
    hooks.run_actions = [](const EngineRuntimeHooks::Actions& actions, logic::BaseScene& scene) {
        run_action_list(actions, dynamic_cast<ActionScene*>(&scene));
    };
    popcap::set_property_file_loaded_hook([](const std::string& id) {
        // In design mode the engine hears the edits of every tree it loads.
        if (detail::design_mode())
            if (popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance())
                if (properties::PropertyManager* manager = selecter->manager(id))
                    manager->add_listener(&property_events_listener());
        // Outside design mode start_action_runtime makes no registry, so this step does nothing
        // there.
        if (ReadActionsRegistry* registry = ReadActionsRegistry::instance())
            registry->read_level(id);
    });
}

// Call it on the thread that is to count as the main one. Outside design mode the log passed in is
// not installed.
void start_action_runtime(bool design_mode, std::shared_ptr<BaseActionsLog> design_log)
{
    // This comes before the design-mode exit because both modes ask which thread is the main one.
    set_main_thread();
    register_templates_property_manager();
    if (!design_mode)
        return;
    set_actions_log(std::move(design_log));
    ReadActionsRegistry::make();
}

} // namespace tovak::popcap_game::kr_engine

// The marker by which the program's link takes this file.
extern "C" const int velmora_engine_actions_startup_hooks = 1;
