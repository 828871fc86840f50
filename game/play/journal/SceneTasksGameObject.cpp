/*
 * Collects tasks per scene from two dispatcher events and works out on request which are still
 * open. on_action() turns an event into add_scene_task(), which ignores a name the scene already
 * has. Completion is not tracked as it happens: collect_open_tasks() tests conditions and objects
 * against the loaded scene when it is called and stores the result in the done flags, which are
 * saved with the tasks.
 */
#include "game/play/journal/SceneTasksGameObject.h"

#include "game/engine/actions/Conditions.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/OpenContainers.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/logic/GameStat.h"
#include "game/play/SavedForms.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <set>

namespace tovak::popcap_game::kr_engine {

namespace {

constexpr int32_t saved_version = 0;
const char* const block = "SceneTasksGameObject";
const BasicStrDup key_name(std::string("name"));
const BasicStrDup key_scene_name(std::string("scene_name"));
const BasicStrDup key_prop_base(std::string("prop_base"));
const BasicStrDup key_property_manager_id(std::string("property_manager_id"));

// Gives null without an owner, because dynamic_cast passes null through, and for a game that is
// not a PlayTimeSource.
std::shared_ptr<logic::BaseScene> current_scene_of(const logic::BaseGame* game)
{
    const auto* source = dynamic_cast<const PlayTimeSource*>(game);
    return source ? source->current_scene() : nullptr;
}

} // namespace

// Saved form

void SceneTasksGameObject::save(io::OStream& out) const
{
    // load() reads the fields in exactly this order, and each task carries its own version number
    // ahead of its strings.
    out.write_i32_le(saved_version);
    out.write_i32_le(int32_t(tasks_.size()));
    for (const auto& [scene, list] : tasks_) {
        out.write_string(scene);
        out.write_i32_le(int32_t(list.size()));
        for (const SceneTask& task : list) {
            out.write_i32_le(0);
            out.write_string(task.name);
            out.write_string(task.object);
            out.write_string(task.conditions_prop_base);
            out.write_string(task.property_manager_id);
            out.write_bool(task.done);
        }
    }
}

void SceneTasksGameObject::load(io::IStream& in)
{
    io::read_block_version(in, block, saved_version);
    tasks_.clear();
    // A scene is at least its name's length and its task count; a task its version, four lengths and
    // its flag.
    for (uint32_t i = 0, n = saved_forms::read_count(in, 8, block, "scenes"); i < n; ++i) {
        std::list<SceneTask>& list = tasks_[saved_forms::read_text(in, block, "scene name")];
        for (uint32_t j = 0, m = saved_forms::read_count(in, 21, block, "tasks"); j < m; ++j) {
            int32_t record_version = 0;
            in.read_i32_le(record_version);
            SceneTask task;
            task.name = saved_forms::read_text(in, block, "task name");
            task.object = saved_forms::read_text(in, block, "task object");
            task.conditions_prop_base = saved_forms::read_text(in, block, "task conditions");
            task.property_manager_id = saved_forms::read_text(in, block, "task property manager");
            in.read_bool(task.done);
            // The strings are checked as read_text() reads them; the flag is read directly and
            // needs its own check before the task is stored.
            saved_forms::check(in, block, "task done");
            list.push_back(std::move(task));
        }
    }
}

// Game object

void SceneTasksGameObject::attach()
{
    BaseSceneTasksGameObject::attach();
    if (!owner() || !owner()->session())
        return;
    registrator_ = std::make_shared<logic::PacketActionRegistrator>(&owner()->session()->actions_dispatcher());
    for (const logic::ActionId& id : {ids::container_opened, ids::custom_action})
        registrator_->add(id, [this](const logic::BaseAction& action) { on_action(action); });
}

void SceneTasksGameObject::detach()
{
    registrator_.reset();
    BaseSceneTasksGameObject::detach();
}

// Tasks

bool SceneTasksGameObject::has_task(const std::string& scene, const std::string& name) const
{
    const auto found = tasks_.find(scene);
    if (found == tasks_.end())
        return false;
    for (const SceneTask& task : found->second)
        if (task.name == name)
            return true;
    return false;
}

void SceneTasksGameObject::add_scene_task(const std::string& scene, const std::string& object, const std::string& name,
                                          const std::string& conditions_path, const std::string& property_manager_id)
{
    // Finished tasks stay in the list and count here, so registering one again does not reopen it.
    if (has_task(scene, name))
        return;
    tasks_[scene].push_back({name, object, conditions_path, property_manager_id, false});
}

std::shared_ptr<logic::BaseScene> SceneTasksGameObject::loaded_scene(const std::string& name) const
{
    // The current scene is asked first; a scene the player has left can come from a
    // KestrelRoadGame's visited scenes.
    if (auto current = current_scene_of(owner()); current && current->name() == name)
        return current;
    if (const auto* game = dynamic_cast<const KestrelRoadGame*>(owner()))
        return game->visited_scene(name);
    return {};
}

void SceneTasksGameObject::collect_open_tasks(const std::string& scene_name, std::list<std::string>& out)
{
    // Cleared before the early returns, so the caller gets an empty list rather than its old
    // contents when the scene is unknown or not loaded.
    out.clear();
    const auto found = tasks_.find(scene_name);
    if (found == tasks_.end())
        return;
    const std::shared_ptr<logic::BaseScene> scene = loaded_scene(scene_name);
    if (!scene)
        return;
    // Open tasks are gathered first and filtered afterwards, because a conditional task later in
    // the list can hide an earlier one on the same object.
    std::list<const SceneTask*> open;
    std::set<std::string> conditional_objects;
    for (SceneTask& task : found->second) {
        // Done is final: the task is not tested again, even if its object comes back into view.
        if (task.done)
            continue;
        if (task.has_conditions()) {
            popcap::PopCapPropertyHolder node(task.conditions_prop_base, task.property_manager_id);
            const std::string conditions = node.value("conditions", "");
            if (evaluate_conditions(dynamic_cast<ActionScene*>(scene.get()), conditions, task.conditions_prop_base,
                                    task.property_manager_id)) {
                task.done = true;
            } else {
                open.push_back(&task);
                conditional_objects.insert(task.object);
            }
        } else {
            // A task with neither conditions nor an object finds nothing here and becomes done at
            // the first call.
            const auto object =
                task.object.empty() ? nullptr : find_scene_object<RenderableSceneObject>(*scene, task.object);
            // An opened container's task is done once nothing is left in it to take, though the
            // container itself stays in view.
            const auto container = std::dynamic_pointer_cast<ContainerSceneObject>(object);
            if (object && object->is_visible() && (!container || container->holds_items()))
                open.push_back(&task);
            else
                task.done = true;
        }
    }
    // An open conditional task stands in for the plain tasks on its object. If "find_key" has
    // conditions and the object "drawer", the plain task of the opened "drawer" is left out of the
    // list but not marked done, and can appear once the conditions of "find_key" hold.
    for (const SceneTask* task : open)
        if (task->has_conditions() || task->object.empty() || !conditional_objects.count(task->object))
            out.push_back(task->name);
}

void SceneTasksGameObject::on_action(const logic::BaseAction& action)
{
    const std::shared_ptr<logic::BaseScene> current = current_scene_of(owner());
    if (action.id == ids::container_opened) {
        if (!current)
            return;
        const std::string& container = static_cast<const logic::TextEvent&>(action).text;
        // Opening "chest" in "attic" gives the task "attic_container_chest". The name is the same
        // each time, so opening the container again adds nothing. With empty conditions the task
        // is judged by the container's visibility and contents.
        add_scene_task(current->name(), container, current->name() + "_container_" + container, "", "");
        return;
    }
    if (action.id != ids::custom_action)
        return;
    const NamedProperties& params = static_cast<const logic::CustomActionEvent&>(action).properties;
    if (params.name.str() != "activate_scene_task")
        return;
    std::string name, scene, prop_base, manager;
    // The name is the one required parameter; a missing scene falls back to the current one.
    if (!params.get_text(key_name, name) || name.empty())
        return;
    params.get_text(key_scene_name, scene);
    if (scene.empty() && current)
        scene = current->name();
    // An empty base stays empty, because the suffix alone would make has_conditions() take it for
    // a real path.
    if (params.get_text(key_prop_base, prop_base) && !prop_base.empty())
        prop_base += "/task_complete_conditions";
    params.get_text(key_property_manager_id, manager);
    std::string object;
    // An open container is looked for in the current scene, so it is tied to the task only when
    // the task belongs to that scene. The tie lets collect_open_tasks() list this task in place of
    // the container's own.
    if (current && current->name() == scene)
        if (const auto container = find_open_container(*current))
            object = container->name();
    add_scene_task(scene, object, name, prop_base, manager);
}

} // namespace tovak::popcap_game::kr_engine
