// The developer's edit of the current scene's start conditions after a restart: the conditions the
// scene depends on are listed with their state now, the installed dialog may change them, and the
// changed values are applied to the scene's marks, the global marks, the inventory and the
// visibility of the scene's objects.
#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/engine/core/game/GameConditionsDialog.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/game/SceneDependencies.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/InventoryItemSceneObject.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/objects/SceneMarkObjects.h"
#include "game/engine/util/Lookups.h"

#include "game/logic/GameObjects.h"

#include <mutex>

namespace tovak::popcap_game::kr_engine {

namespace {

// Guards the installed pointer itself: the setter and the getter below both take it, so a reader
// gets either the old dialog or the new one. Calls into the dialog run outside this lock.
std::mutex dialog_mutex;
// Created empty at the first call, so game_conditions_dialog() returns null until a dialog has
// been installed.
std::shared_ptr<GameConditionsDialog>& installed_dialog()
{
    static std::shared_ptr<GameConditionsDialog> dialog;
    return dialog;
}

BasicStrDup key(const char* text) { return BasicStrDup(std::string(text)); }

// Lets list_marks_dependencies read a key holder through the MarksHolder interface. It keeps a
// reference, so the holder must outlive it; list_scene_dependencies makes it as a temporary for
// one call.
struct KeyHolderMarks : MarksHolder {
    explicit KeyHolderMarks(const KeyHolderSceneObject& holder) : holder(holder) {}
    bool has_mark(const std::string& mark) const override { return holder.has_mark(mark); }
    const KeyHolderSceneObject& holder;
};

// "show_object" or "hide_object" of the object at once, waiting for the scene.
std::shared_ptr<NamedProperties> visibility_action(const std::string& object, const std::string& scene, bool show)
{
    auto action = std::make_shared<NamedProperties>(key(show ? "show_object" : "hide_object"));
    action->add_text(key("name"), object);
    action->add_number(key(show ? "show_time" : "hide_time"), 0);
    action->add_text(key("scene_name"), scene);
    return action;
}

} // namespace

void set_game_conditions_dialog(std::shared_ptr<GameConditionsDialog> dialog)
{
    std::lock_guard lock(dialog_mutex);
    installed_dialog() = std::move(dialog);
}

std::shared_ptr<GameConditionsDialog> game_conditions_dialog()
{
    std::lock_guard lock(dialog_mutex);
    // The caller gets its own reference, so installing another dialog meanwhile does not destroy
    // the one in use.
    return installed_dialog();
}

void KestrelRoadGame::list_scene_dependencies(SceneDependencies& out) const
{
    // Cleared before the scene is checked, so with no scene, or one of another type, the caller
    // gets an empty list and not old entries.
    out.clear();
    auto* scene = dynamic_cast<KestrelRoadScene*>(current_scene_.get());
    if (!scene)
        return;
    const std::string name = scene->name();
    if (const auto holder = scene->key_holder())
        list_marks_dependencies(KeyHolderMarks(*holder), name, out);
    list_global_marks_dependencies(*this, name, out);
    if (const auto inventory = find_game_object<BaseInventoryGameObject>(*this))
        list_global_item_dependencies(*scene, inventory.get(), out);
    std::vector<std::string> containers;
    // Containers are held weakly, and those already destroyed are left out of the list.
    for (const auto& weak : scene->material_containers())
        if (const auto container = weak.lock())
            containers.push_back(container->name());
    list_object_visibility_dependencies(name, containers, out);
}

void KestrelRoadGame::edit_scene_dependencies(GameConditionsDialog& dialog)
{
    // A reference of its own keeps the scene alive while the dialog is open and the changes are
    // applied, even if current_scene_ changes.
    const ScenePtr scene = current_scene_;
    auto* engine_scene = dynamic_cast<KestrelRoadScene*>(scene.get());
    if (!engine_scene)
        return;
    SceneDependencies dependencies;
    list_scene_dependencies(dependencies);
    // The dialog edits a local list, so a false result drops the edits with nothing to undo.
    if (!dialog.edit(dependencies))
        return;
    const std::string scene_name = scene->name();
    for (const SceneDependency& dependency : dependencies) {
        // 1 switches the condition on and 0 switches it off. With another value, such as 2, both
        // flags are false and every branch below leaves the condition as it is.
        const bool on = dependency.value == 1;
        const bool off = dependency.value == 0;
        const std::string& name = dependency.name;
        if (dependency.kind == "marks") {
            if (const auto holder = engine_scene->key_holder()) {
                // The present state is tested first, so a mark that already has the wanted state
                // causes neither an add nor a remove.
                if (on && !holder->has_mark(name))
                    holder->add_mark(name);
                else if (off && holder->has_mark(name))
                    holder->remove_mark(name);
            }
        } else if (dependency.kind == "global_marks") {
            if (on)
                global_marks_.insert(name);
            else if (off)
                global_marks_.erase(name);
        } else if (dependency.kind == "global_inventory_items") {
            const auto inventory = find_game_object<BaseInventoryGameObject>(*this);
            if (!inventory)
                continue;
            // The slot is looked up first, so an item already held is not given a second time. The
            // scene object is temporary: it must stay in the scene until add_scene_item returns,
            // and is then removed.
            if (on && !inventory->find_item_slot(BasicStrDup(name))) {
                // The scene object reads the item's settings while it is in the scene.
                auto object = std::make_shared<GlobalInventoryItemSceneObject>(name, 0);
                scene->add_object(object);
                inventory->add_scene_item(object);
                scene->remove_object(object.get());
            } else if (off && inventory->find_item_slot(BasicStrDup(name))) {
                inventory->compact_slots(name);
            }
        } else if (dependency.kind == "object_visibility") {
            // Visibility is not changed here: the action is deferred under the scene's name, and
            // names with no renderable object in the scene are skipped.
            if ((on || off) && find_scene_object<RenderableSceneObject>(*scene, name))
                defer_action(visibility_action(name, scene_name, on));
        }
    }
    // Runs after the loop, so the visibility actions go out as one list, when the marks and items
    // already have their new values.
    deliver_deferred_actions(scene);
}

} // namespace tovak::popcap_game::kr_engine
