/*
 * Builds the lists of conditions that a scene reads, each with its present state. The three
 * shorter list functions gather names through names_of and hand append_dependencies a predicate
 * that answers for one name. The item list first derives its names from the common scene's
 * property tree, matching the "objects" lists there against the scene's material objects, and then
 * adds those of the control list. Sets carry the names throughout, so a name found in both sources
 * gives one entry. The last function collects scene names instead, from the level data and from
 * the exits of a loaded engine scene.
 */
#include "game/engine/core/game/SceneDependencies.h"
#include "game/engine/base/inventory/BaseInventoryGameObject.h"

#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/util/ValueSelecters.h"
#include "game/logic/GameObjects.h"

#include "properties/PropertyManager.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/SplitList.h"

#include <set>

namespace tovak::popcap_game::kr_engine {

namespace {

// Both calls add to the same set, so a condition named in the level file and again in the control
// list is reported once.
std::set<std::string> names_of(const std::string& scene, const char* kind, const char* control_attribute)
{
    std::set<std::string> names;
    level_condition_names(scene, kind, names);
    control_list_names(scene, control_attribute, names);
    return names;
}

} // namespace

void list_marks_dependencies(const MarksHolder& holder, const std::string& scene, SceneDependencies& out)
{
    append_dependencies(
        "marks", names_of(scene, "marks", "local_marks"),
        [&](const std::string& name) { return holder.has_mark(name); }, out);
}

void list_global_marks_dependencies(const KestrelRoadGame& game, const std::string& scene, SceneDependencies& out)
{
    append_dependencies(
        "global_marks", names_of(scene, "global_marks", "global_marks"),
        [&](const std::string& name) { return game.has_global_mark(name); }, out);
}

void list_object_visibility_dependencies(const std::string& scene, const std::vector<std::string>& containers,
                                         SceneDependencies& out)
{
    append_dependencies(
        "object_visibility", names_of(scene, "object_visibility", "object_visibility"),
        [&](const std::string& name) { return object_visible_at_start(scene, name, containers); }, out);
}

void list_global_item_dependencies(const KestrelRoadScene& scene, const BaseInventoryGameObject* inventory,
                                   SceneDependencies& out)
{
    std::set<std::string> names;
    global_items_used_by_scene(scene, names);
    control_list_names(scene.name(), "global_inv_items", names);
    // Without an inventory the predicate answers false for each name, so the items are still
    // listed, as not held.
    append_dependencies(
        "global_inventory_items", names,
        [&](const std::string& name) { return inventory && inventory->find_item_slot(BasicStrDup(name)); }, out);
    if (properties::SelecterRegistry* registry = properties::selecter_registry())
        properties::register_value_selecter(*registry, scene_params_path(scene.name()) + "/ctrl_r", "global_inv_items",
                                            GlobalInventoryItemsPropertyValueSelecter::create(true));
}

void global_items_used_by_scene(const KestrelRoadScene& scene, std::set<std::string>& items)
{
    // Cleared before the first early return, so a caller never keeps old names when the common
    // tree is not there.
    items.clear();
    popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
    properties::PropertyManager* common = selecter ? selecter->manager(common_scene_name().str()) : nullptr;
    if (!common)
        return;
    std::set<std::string> objects;
    // The scene holds its objects weakly; one that is already gone contributes no name.
    for (const auto& weak : scene.material_objects())
        if (auto object = weak.lock())
            objects.insert(object->name());
    const std::string end = "/inventory_actions";
    for (const properties::PropertyManager::NodePtr& node : common->nodes()) {
        const std::string path = node->path().str();
        // The size test comes first because the subtraction in compare would wrap for a shorter
        // path; a path that is only the suffix has no owner and is skipped too.
        if (path.size() <= end.size() || path.compare(path.size() - end.size(), end.size(), end) != 0)
            continue;
        properties::Properties::PropertyPtr listed = node->find_property("objects");
        if (!listed)
            continue;
        std::vector<std::string> parts;
        split_list(parts, listed->value().str());
        bool used = false;
        for (const std::string& part : parts)
            used = used || objects.count(part) != 0;
        if (!used)
            continue;
        const std::string owner = path.substr(0, path.size() - end.size());
        // For "a/lamp/inventory_actions" the owner is "a/lamp" and "lamp" is inserted. An owner
        // without a slash is taken whole, since npos + 1 is 0.
        items.insert(owner.substr(owner.rfind('/') + 1));
    }
}

void neighbour_scene_names(const logic::BaseScene& scene, std::set<std::string>& names)
{
    change_scene_names(scene.name(), names);
    popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
    // The exits are added only for a scene whose tree is registered; otherwise the result stays as
    // change_scene_names left it.
    if (!selecter || scene.name().empty() || !selecter->manager(scene.name()))
        return;
    // A scene of another class has no exit rectangles to ask. Exits without a target are passed
    // over, so no empty name gets in.
    if (const auto* engine_scene = dynamic_cast<const KestrelRoadScene*>(&scene))
        for (const auto& [name, exit] : engine_scene->exit_rects().exits())
            if (exit && !exit->target_scene.empty())
                names.insert(exit->target_scene);
}

} // namespace tovak::popcap_game::kr_engine
