/*
 * Works out which scenes the global map marks and why. The main pass goes over the scenes already
 * created: one with a hidden-object entrance to do is listed as such, and any other is asked for a
 * reason, kept under its own name when it lies on the map, or under the nearest map scene on the
 * route to it. The answers come from the scene's live objects, the actions queued for it and the
 * visit actions in its level data. No result is kept between calls, so each call judges the state
 * afresh.
 */
#include "game/play/journal/GlobalMapMarks.h"

#include "game/engine/actions/ActionQueries.h"
#include "game/engine/actions/Conditions.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/hints/HintProcedure.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/scripting/LuaSceneMiniGameWrapper.h"
#include "game/engine/scripting/LuaScriptSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/play/journal/GlobalMapWalk.h"

#include "properties/Properties.h"
#include "properties/PropertyManager.h"
#include "properties/popcap/PropertyManagerSelecter.h"

#include <list>

namespace tovak::popcap_game::kr_engine {

namespace {

const BasicStrDup key_active(std::string("active"));
const BasicStrDup key_scene_name(std::string("scene_name"));
const BasicStrDup key_name(std::string("name"));
const BasicStrDup key_object_name(std::string("object_name"));
const BasicStrDup key_enable(std::string("enable"));
const BasicStrDup hos_blink(std::string("hos"));

// The default wins whenever get_bool reports no value, so an action without "active" or "enable"
// counts as switched on where the callers pass true.
bool flag(const NamedProperties& record, const BasicStrDup& key, bool otherwise)
{
    bool value = otherwise;
    return record.get_bool(key, value) ? value : otherwise;
}

// A missing key and an empty text look alike to the callers, because the result of get_text is
// dropped.
std::string text(const NamedProperties& record, const BasicStrDup& key)
{
    std::string value;
    record.get_text(key, value);
    return value;
}

// The scene's visit actions as its level data stores them.
ActionList visit_actions(const std::string& scene)
{
    // Each lookup is guarded by the one before, so a missing selecter, manager, node or property
    // ends in an empty list, which reveals nothing to the caller.
    ActionList actions;
    popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
    properties::PropertyManager* manager = selecter ? selecter->manager(scene) : nullptr;
    const std::string path = "root/scenes/" + scene + "/stored_actions/on_visit";
    const properties::PropertyManager::NodePtr node = manager ? manager->find(path) : nullptr;
    const properties::Properties::PropertyPtr entries = node ? node->find_property(std::string("actions")) : nullptr;
    if (entries)
        read_actions(entries->value().str(), path, scene, actions);
    return actions;
}

// An object that has expired, or whose script is no mini game, comes out of the casts as null and
// is passed over.
bool has_active_mini_game(const KestrelRoadScene& scene)
{
    for (const auto& weak : scene.script_objects()) {
        auto object = std::dynamic_pointer_cast<LuaScriptSceneObject>(weak.lock());
        auto* mini_game = object ? dynamic_cast<LuaSceneMiniGameWrapper*>(object->script()) : nullptr;
        if (mini_game && !mini_game->completed() && mini_game->active())
            return true;
    }
    return false;
}

// Collects the exit targets for which the game has no scene yet. An owner that is no
// HintSceneSource gives an empty set, which the caller reads as nothing left to visit.
std::set<std::string> unmade_neighbours(const MapWalkGame& game, KestrelRoadScene& scene)
{
    std::set<std::string> out;
    const auto* source = dynamic_cast<const HintSceneSource*>(scene.owner());
    if (!source)
        return out;
    SceneExits exits;
    collect_scene_exits(scene, exits, *source, {}, false);
    for (const auto& [target, record] : exits)
        if (!game.created_scene(target))
            out.insert(target);
    return out;
}

// The reason the scene still holds work, or empty.
std::string scene_reason(MapWalkGame& game, const GlobalMapResourcesParser& map, KestrelRoadScene& scene)
{
    // The tests run in a fixed order and the first hit supplies the text, so a scene with both a
    // hint and an active mini game shows the hint's description.
    std::string reason;
    if (game.scene_hint(scene, reason))
        return reason;
    if (has_active_mini_game(scene))
        return "active_minigame";
    const std::set<std::string> unvisited = unmade_neighbours(game, scene);
    // Unvisited neighbours count only when at least one is off the map: with "a" on the map and
    // "b" off it, {a, b} gives the reason and {a} alone does not.
    if (!unvisited.empty() && has_unmapped_scene(map, unvisited))
        return "not_visited_scene";
    ActionList waiting;
    // One waiting action is enough, but it must be marked for hints, meet its active conditions
    // and not have run already.
    if (game.queued_actions(scene.name(), waiting))
        for (const auto& action : waiting)
            if (action && test_marked_for_hint_conditions(*action, &scene) && test_active_conditions(*action, &scene) &&
                !already_run(*action, &scene))
                return "prestart_actions";
    return {};
}

} // namespace

bool is_hos_object(const MaterialSceneObject& object) { return object.blink_type() == hos_blink; }

bool is_map_scene(const GlobalMapResourcesParser& map, const std::string& scene)
{
    std::string chapter;
    return map.chapter_of(scene, chapter);
}

bool has_unmapped_scene(const GlobalMapResourcesParser& map, const std::set<std::string>& scenes)
{
    for (const std::string& scene : scenes)
        if (!is_map_scene(map, scene))
            return true;
    return false;
}

// Only predicts what the actions would do and runs none of them. The search goes on through the
// list until one action qualifies, so a runnable action of another type does not end it.
bool actions_reveal_hos(KestrelRoadScene& scene, const ActionList& actions)
{
    for (const auto& action : actions) {
        if (!action || !flag(*action, key_active, true))
            continue;
        // An action without a scene name applies to this scene; one that names another scene is
        // skipped before its conditions are tested.
        const std::string for_scene = text(*action, key_scene_name);
        if ((!for_scene.empty() && for_scene != scene.name()) || already_run(*action, &scene) ||
            !test_active_conditions(*action, &scene))
            continue;
        const std::string type = action->name.str();
        if (type == "show_object") {
            // The object's visibility is not asked here, since showing it is what the action is
            // for. The "enable_blink" branch below does require an object that is already visible.
            const std::string name = text(*action, key_name);
            const auto object = name.empty() ? nullptr : find_scene_object<MaterialSceneObject>(scene, name);
            if (object && is_hos_object(*object))
                return true;
        } else if (type == "enable_blink") {
            const std::string name = text(*action, key_object_name);
            const auto object = name.empty() ? nullptr : find_scene_object<MaterialSceneObject>(scene, name);
            if (object && object->is_visible() && is_hos_object(*object) && flag(*action, key_enable, true))
                return true;
        }
    }
    return false;
}

// The visit actions are read from the level data on each call that gets that far, so they come
// last, after the live objects and the queue have revealed nothing.
bool scene_has_hos_to_do(const MapWalkGame& game, KestrelRoadScene& scene)
{
    for (const auto& weak : scene.material_objects())
        if (const auto object = weak.lock(); object && object->is_visible() && is_hos_object(*object))
            return true;
    ActionList waiting;
    if (game.queued_actions(scene.name(), waiting) && actions_reveal_hos(scene, waiting))
        return true;
    return actions_reveal_hos(scene, visit_actions(scene.name()));
}

GlobalMapScene find_map_scene(const GlobalMapResourcesParser& map, const std::string& current_scene,
                              const std::string& remembered_map_scene, const std::string& told_chapter)
{
    GlobalMapScene found{current_scene, {}};
    // The remembered scene replaces the current one even if the map does not know it either; the
    // result of the second lookup is not tested.
    if (!map.chapter_of(found.map_scene, found.chapter)) {
        found.map_scene = remembered_map_scene;
        map.chapter_of(found.map_scene, found.chapter);
    }
    // Only the chapter is overridden. The player's place stays as found above, even if it belongs
    // to another chapter.
    if (!told_chapter.empty())
        found.chapter = told_chapter;
    return found;
}

GlobalMapMarks find_scene_marks(MapWalkGame& game, const GlobalMapResourcesParser& map, const std::string& map_scene)
{
    GlobalMapMarks marks;
    for (const std::shared_ptr<KestrelRoadScene>& scene : game.created_scenes()) {
        const std::string& name = scene->name();
        // A scene listed here gets no reason of its own, but it may still receive one from a scene
        // off the map whose route passes through it.
        if (!marks.hos_scenes.count(name) && scene_has_hos_to_do(game, *scene)) {
            marks.hos_scenes.insert(name);
            continue;
        }
        // A reason already stored under this name, for instance by a scene off the map handled
        // earlier, is kept and the scene's own is not worked out.
        if (marks.scene_reasons.count(name))
            continue;
        const std::string reason = scene_reason(game, map, *scene);
        if (reason.empty())
            continue;
        if (is_map_scene(map, name)) {
            marks.scene_reasons[name] = reason;
            continue;
        }
        std::list<std::string> path;
        if (!KestrelRoadGameScenario::find_scene_route(map_scene, name, game.scene_links(), path))
            continue;
        // The route ends with the scene itself, which is dropped before searching backwards. For
        // the route A, B, C, D with A and B on the map and D holding "active_minigame", C is
        // passed over and B gets "D[active_minigame]".
        path.pop_back();
        for (auto entry = path.rbegin(); entry != path.rend(); ++entry)
            if (is_map_scene(map, *entry)) {
                // This assignment replaces what is there, so when several scenes off the map lead
                // back to the same map scene, the last one handled is shown.
                marks.scene_reasons[*entry] = name + "[" + reason + "]";
                break;
            }
    }
    return marks;
}

} // namespace tovak::popcap_game::kr_engine
