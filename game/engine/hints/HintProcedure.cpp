/*
 * Finds the best hint for the current scene, or the way out of it towards a scene that has one,
 * and shows it. give_hint drives a request over several calls: zoom out, search, and if need be
 * close an open close-up and search again through resume. The search tries the hint modes in order
 * of priority, each in this scene and then across the others, which are reached by following exits
 * through the scenes the game holds. A hint elsewhere appears here only as a marker at the exit to
 * take first. Unvisited scenes are ranked by the order in xml/scenes.txt, read once and cached.
 */
#include "game/engine/hints/HintProcedure.h"

#include "game/engine/actions/ActionLists.h"
#include "game/engine/actions/ActionQueries.h"
#include "game/engine/base/app/EngineApp.h"
#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/core/scene/SceneLookups.h"
#include "game/engine/hints/ExitHintPointers.h"
#include "game/engine/hints/HintData.h"
#include "game/engine/hints/HintRenderables.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/ObjectHitTests.h"
#include "game/engine/objects/OpenContainers.h"
#include "game/engine/scripting/LuaSceneMiniGameWrapper.h"
#include "game/engine/scripting/LuaScriptSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameObjects.h"

#include "paklib/PakApi.h"
#include "resources/NamedProperties.h"
#include "sexy/SexyAppBase.h"
#include "sexy/WidgetManager.h"
#include "tovak/HookSlot.h"
#include "win32/MessageBox.h"

#include <algorithm>
#include <limits>

namespace tovak::popcap_game::kr_engine {

namespace {

// Without a key the record carries only its type, as for "zoom_out".
void run_record(KestrelRoadScene& scene, const char* type, const char* key = nullptr, const std::string& value = {})
{
    auto record = std::make_shared<NamedProperties>(BasicStrDup(std::string(type)));
    if (key)
        record->set_text(BasicStrDup(std::string(key)), value);
    run_action_list(ActionList{record}, &scene);
}

BaseInventoryGameObject* inventory_of(const KestrelRoadScene& scene)
{
    logic::BaseGame* game = scene.owner();
    return game ? find_game_object<BaseInventoryGameObject>(*game).get() : nullptr;
}

// Null when the scene has no game or the game does not offer the interface to its scenes; the
// searches then find nothing.
const HintSceneSource* scene_source(const KestrelRoadScene& scene)
{
    return dynamic_cast<const HintSceneSource*>(scene.owner());
}

// The first input object of the scene that is a scripted mini-game not completed yet and able to
// complete now.
std::shared_ptr<LuaScriptSceneObject> find_active_mini_game(const KestrelRoadScene& scene)
{
    for (const auto& weak : scene.script_objects()) {
        auto object = std::dynamic_pointer_cast<LuaScriptSceneObject>(weak.lock());
        auto* mini_game = object ? dynamic_cast<LuaSceneMiniGameWrapper*>(object->script()) : nullptr;
        if (mini_game && !mini_game->completed() && mini_game->can_complete())
            return object;
    }
    return {};
}

// The first container in the list that contains the item; null when none does.
std::shared_ptr<ContainerSceneObject> first_holder(const Hinter::Containers& containers, const std::string& name)
{
    for (const auto& container : containers)
        if (container->contains_item(name))
            return container;
    return {};
}

} // namespace

// The search in other scenes

void collect_scene_exits(KestrelRoadScene& scene, SceneExits& exits, const HintSceneSource& game,
                         const SceneNameSet& visited, bool with_markers)
{
    (void)game;
    Hinter::ObjectList objects;
    collect_renderable_objects(scene, objects);
    Hinter::Containers containers;
    collect_scene_objects<ContainerSceneObject>(scene, containers);
    const std::shared_ptr<ContainerSceneObject> open = find_open_container(scene);
    const logic::BaseGame* owner = scene.owner();

    for (const auto& object : objects) {
        std::string target;
        // any_of stops at the first action that changes the scene, so target is the scene of that
        // action. Exits to scenes in visited are dropped, which keeps the searches from going
        // back.
        const bool changes_scene =
            std::any_of(object->state_actions().begin(), object->state_actions().end(), [&](const auto& action) {
                return action && action_change_scene_target(*action, scene, &target);
            });
        if (!changes_scene || visited.count(target))
            continue;
        // The exit must be usable as the scene stands: within the close-up that is open, if one
        // is, accepting input during a mini-game, and not covered.
        if (!lies_in_open_container(containers, open, object->name()) || !accepts_input_in_mini_game(scene, *object) ||
            !is_object_uncovered(scene, object->name()))
            continue;
        std::shared_ptr<MaterialSceneObject> exit = object;
        bool through_container = false;
        // An exit that is not visible may lie in a container. The container then stands in for it,
        // provided it can be seen and opened and does not list the exit as hidden; otherwise the
        // exit is skipped.
        if (!object->is_visible()) {
            const auto container = first_holder(containers, object->name());
            if (!container || !container->is_visible() || container->contains_hidden_item(object->name()) ||
                !container->enabled() || !container->can_open())
                continue;
            exit = container;
            through_container = true;
        }
        auto record = std::make_shared<SceneExitRecord>();
        record->scene_name = target;
        record->exit_name = exit->name();
        if (with_markers && owner) {
            const math::Point2<int> p = object_hint_screen_point(*exit);
            const math::Point2<float> at(float(p.x()), float(p.y()));
            // A container gets the generic pointer because it is not itself an exit, so its cursor
            // name would say nothing of the way out.
            record->marker = through_container ? make_default_hint_pointer(*owner, at)
                                               : make_exit_hint_pointer(*owner, at, exit->cursor_name().str());
        }
        // One record per target scene: a later exit to the same scene replaces an earlier one, so
        // the exit areas below win over objects.
        exits[target] = record;
    }

    // Exit areas belong to the bare scene and do not count while a close-up or a mini-game is
    // open.
    if (open || scene.mini_game())
        return;
    const SceneExitRectsHolder& rects = scene.exit_rects();
    std::vector<std::string> names;
    rects.exit_names(names);
    for (const std::string& name : names) {
        const std::string target = rects.target_scene(name);
        if (target.empty() || visited.count(target) || !rects.is_exit_enabled(name))
            continue;
        auto record = std::make_shared<SceneExitRecord>();
        record->scene_name = target;
        record->exit_name = name;
        if (with_markers && owner) {
            const auto [left, top, right, bottom] = rects.exit_rect(name);
            const math::Vector2<int> offset = rects.hint_offset(name);
            // The marker points at the middle of the area, moved by its hint offset: with left
            // 100, right 300 and an x offset of 10, x is 210.
            const math::Point2<float> at(float((left + right) / 2 + offset.x()),
                                         float((top + bottom) / 2 + offset.y()));
            record->marker = make_exit_hint_pointer(*owner, at, rects.cursor(name));
        }
        exits[target] = record;
    }
}

// Checks one scene for a mode without showing anything. The cheap signs come first: a scene the
// game does not hold, prestart actions that offer a hint, and an active mini-game, each under its
// own mode or under "all". Only then is the hinter asked.
std::shared_ptr<BaseHintData> find_hint_in_named_scene(const std::string& name, const HintSceneSource& game,
                                                       BaseInventoryGameObject* inventory, Hinter& hinter,
                                                       HintSearchMode mode)
{
    const std::shared_ptr<KestrelRoadScene> scene = game.held_scene(name);
    if (!scene)
        return mode == hint_modes::not_visited_scenes || mode == hint_modes::all ? make_empty_hint_data() : nullptr;
    if (mode == hint_modes::prestart_actions || mode == hint_modes::all) {
        HintSceneSource::Actions actions;
        if (game.prestart_actions(name, actions) && !actions.empty() && actions_offer_hint(actions, scene.get()))
            return make_prestart_actions_hint_data();
    }
    if (mode == hint_modes::active_mini_games || mode == hint_modes::all)
        if (const auto mini_game = find_active_mini_game(*scene))
            return make_active_mini_game_hint_data(mini_game->name());
    // Modes above "all" are settled by the checks before this line; the hinter is not asked about
    // them.
    if (mode > hint_modes::all)
        return {};
    return hinter.find_hint(*scene, inventory, mode);
}

// Takes the first name with a hint, so the order of names decides; found is written only on
// success.
std::shared_ptr<BaseHintData> find_hint_in_scene_list(const std::vector<std::string>& names,
                                                      const HintSceneSource& game, BaseInventoryGameObject* inventory,
                                                      Hinter& hinter, HintSearchMode mode, std::string& found)
{
    for (const std::string& name : names)
        if (auto hint = find_hint_in_named_scene(name, game, inventory, hinter, mode)) {
            found = name;
            return hint;
        }
    return {};
}

// Replaces the frontier by the scenes one exit further on. With exits from A to B and C, and from
// both of these to D, the frontier {A} becomes {B, C} and then {D}, with D taken once because
// visited already has it when C's turn comes. Scenes the game does not hold lead nowhere, so the
// frontier may end up empty.
void expand_frontier(const HintSceneSource& game, std::vector<std::string>& frontier, SceneNameSet& visited)
{
    std::vector<std::string> next;
    for (const std::string& name : frontier) {
        const auto scene = game.held_scene(name);
        if (!scene)
            continue;
        SceneExits exits;
        collect_scene_exits(*scene, exits, game, visited, false);
        for (const auto& [target, record] : exits) {
            visited.insert(target);
            next.push_back(target);
        }
    }
    frontier = std::move(next);
}

// Goes depth first through held scenes and collects the names of those not held, where the walk
// stops. Each name is entered once, so scenes that lead back to each other do not loop.
void collect_unvisited_scenes(const std::string& name, const HintSceneSource& game, SceneNameSet& visited,
                              SceneNameSet& out)
{
    if (!visited.insert(name).second)
        return;
    const auto scene = game.held_scene(name);
    if (!scene) {
        out.insert(name);
        return;
    }
    SceneExits exits;
    collect_scene_exits(*scene, exits, game, visited, false);
    for (const auto& [target, record] : exits)
        collect_unvisited_scenes(target, game, visited, out);
}

std::shared_ptr<BaseHintData> find_hint_in_other_scenes(KestrelRoadScene& scene, BaseInventoryGameObject* inventory,
                                                        Hinter& hinter, HintSearchMode mode, std::string& found_scene,
                                                        std::string& first_scene)
{
    const HintSceneSource* game = scene_source(scene);
    if (!game)
        return {};
    SceneNameSet visited = {scene.name()};
    SceneExits exits;
    collect_scene_exits(scene, exits, *game, visited, true);

    std::shared_ptr<BaseHintData> hint;
    std::shared_ptr<SceneExitRecord> record;
    std::string found;
    if (mode == hint_modes::not_visited_scenes) {
        std::map<std::string, std::shared_ptr<SceneExitRecord>> candidates;
        // seen is shared by all the exits, so an unvisited scene is credited to the first exit
        // whose walk reaches it, even if another leads there too.
        SceneNameSet seen = {scene.name()};
        for (const auto& [target, exit] : exits) {
            SceneNameSet reached;
            collect_unvisited_scenes(target, *game, seen, reached);
            for (const std::string& name : reached)
                candidates.emplace(name, exit);
        }
        SceneNameSet names;
        for (const auto& [name, exit] : candidates)
            names.insert(name);
        // Of all the unvisited scenes within reach, the one earliest in the scene order is chosen,
        // not the nearest.
        const std::string chosen = first_in_scene_order(names);
        if (!chosen.empty()) {
            hint = make_empty_hint_data();
            found = chosen;
            record = candidates[chosen];
        }
    }
    // Each exit keeps a frontier of its own, so a hint found several scenes away can still be
    // traced to the exit to take from here. The scenes right behind the exits are tried first.
    std::vector<std::pair<std::shared_ptr<SceneExitRecord>, std::vector<std::string>>> frontiers;
    if (!hint)
        for (const auto& [target, exit] : exits) {
            if ((hint = find_hint_in_named_scene(target, *game, inventory, hinter, mode))) {
                found = target;
                record = exit;
                break;
            }
            frontiers.push_back({exit, {target}});
        }
    // Each round moves every frontier one exit further, so nearer scenes are searched before more
    // distant ones.
    while (!hint && !frontiers.empty()) {
        bool any = false;
        for (auto& [exit, frontier] : frontiers) {
            expand_frontier(*game, frontier, visited);
            if (frontier.empty())
                continue;
            any = true;
            if ((hint = find_hint_in_scene_list(frontier, *game, inventory, hinter, mode, found))) {
                record = exit;
                break;
            }
        }
        // With every frontier empty there is nowhere left to look; without this stop the loop
        // would not end.
        if (!any)
            break;
    }
    // Without a marker there would be nothing to show in this scene, so the hint counts as not
    // found.
    if (!hint || !record || !record->marker)
        return {};
    // The other scene's hint is not carried out; only its description is kept, on a new hint that
    // shows the exit's marker. The out parameters are written only here, so a failed search leaves
    // them as the caller set them.
    auto shown = make_hint_renderable_hint_data(hint->describe(), {record->marker});
    found_scene = found;
    first_scene = record->scene_name;
    return shown;
}

// The procedure

HintSearchResult HintProcedure::find_hint(KestrelRoadScene& scene)
{
    // The mark stays set for the whole search and is taken off at the single return below. A
    // return added in between would have to take it off as well.
    run_record(scene, "set_global_mark", "name", "in_hint");
    // Declared before the reference so that it outlives the search if hinter_for_call hands it
    // back.
    Hinter temporary;
    Hinter& hinter = hinter_for_call(temporary);
    BaseInventoryGameObject* inventory = inventory_of(scene);
    HintSearchResult result;
    result.found_scene = scene.name();
    // found_scene already names this scene, which holds for a hint found here; the search
    // elsewhere overwrites it only on success.
    auto here_then_others = [&](HintSearchMode mode, bool here) {
        if (here && (result.hint = hinter.find_hint(scene, inventory, mode)))
            return true;
        result.hint = kr_engine::find_hint_in_other_scenes(scene, inventory, hinter, mode, result.found_scene,
                                                           result.first_scene);
        return result.hint != nullptr;
    };
    // A scene with a local hint makes one pass with "all". Otherwise new items come first, then
    // the modes from 0 up to takeable items, each here and then elsewhere, so an earlier mode in
    // another scene beats a later mode in this one. The last modes are about other scenes and skip
    // this one.
    if (scene.local_hint()) {
        here_then_others(hint_modes::all, true);
    } else if (!here_then_others(hint_modes::new_items, true)) {
        bool found = false;
        for (HintSearchMode mode = 0; mode <= hint_modes::takeable_items && !found; ++mode)
            found = here_then_others(mode, true);
        for (HintSearchMode mode = hint_modes::not_visited_scenes; mode <= hint_modes::active_mini_games && !found;
             ++mode)
            found = here_then_others(mode, false);
    }
    run_record(scene, "reset_global_mark", "name", "in_hint");
    return result;
}

// When nothing is found the hint is null and found_scene still names this scene, so the hint must
// be checked first.
HintSearchResult HintProcedure::find_hint_in_other_scenes(KestrelRoadScene& scene, HintSearchMode mode)
{
    Hinter temporary;
    HintSearchResult result;
    result.found_scene = scene.name();
    result.hint = kr_engine::find_hint_in_other_scenes(scene, inventory_of(scene), hinter_for_call(temporary), mode,
                                                       result.found_scene, result.first_scene);
    return result;
}

std::shared_ptr<BaseHintData> HintProcedure::find_hint_in_scene(KestrelRoadScene& scene)
{
    Hinter temporary;
    return hinter_for_call(temporary).find_hint(scene, inventory_of(scene), hint_modes::all);
}

// Looks one exit away only and needs no markers. The output is cleared first, so it is empty when
// the game gives no scenes.
void HintProcedure::unvisited_neighbours(KestrelRoadScene& scene, SceneNameSet& out)
{
    out.clear();
    const HintSceneSource* game = scene_source(scene);
    if (!game)
        return;
    SceneExits exits;
    collect_scene_exits(scene, exits, *game, {}, false);
    for (const auto& [target, record] : exits)
        if (!game->held_scene(target))
            out.insert(target);
}

// With a scene name the text reads like "attic: box -> [key]"; a null name leaves out the prefix.
std::string HintProcedure::describe_hint(BaseHintData& hint, const std::string* scene_name)
{
    return scene_name ? *scene_name + ": " + hint.describe() : hint.describe();
}

namespace {

// constinit has the slot initialised at compile time, so it can be used before other static
// objects are constructed.
constinit tovak::HookSlot<std::function<bool()>> control_key_query;

// A query that has been set replaces the real keyboard. Without one the widget manager is asked,
// and with no application or manager the key counts as not held.
bool control_key_held()
{
    if (const auto& query = control_key_query())
        return query();
    const Sexy::WidgetManager* widgets = Sexy::gSexyAppBase ? Sexy::gSexyAppBase->mWidgetManager : nullptr;
    return widgets && widgets->IsKeyDown(Sexy::KEYCODE_CONTROL);
}

} // namespace

std::function<bool()> HintProcedure::set_control_key_query(std::function<bool()> query)
{
    return control_key_query.set(std::move(query));
}

// True means that the request is settled, with or without a hint; false means that a step is under
// way and the request goes on. An input handler that is not ready settles it at once, before
// anything is changed.
bool HintProcedure::give_hint()
{
    logic::BaseGame* game = owner_ ? owner_->owner() : nullptr;
    const auto* source = dynamic_cast<const ActionGame*>(game);
    const auto scene = std::dynamic_pointer_cast<KestrelRoadScene>(source ? source->current_action_scene() : nullptr);
    if (scene)
        if (const auto handler = scene_input_handler(*scene); handler && !handler->ready_for_input())
            return true;
    if (closing_container_) {
        // The close was refused (still open) or the scene changed: the request ends here.
        if (closing_container_->is_open() || !scene || closing_container_->owner() != scene.get()) {
            closing_container_.reset();
            return true;
        }
        // The close-up has closed but the request has not been resumed: resume clears the pointer
        // and starts the next search.
        return false;
    }
    if (!scene)
        return true;
    // As long as no close-up is open, the scene is zoomed out once before the search; the flag
    // lets the next call pass.
    if (!find_open_container_fader(*scene) && !zoomed_out_) {
        run_record(*scene, "zoom_out");
        zoomed_out_ = true;
        return false;
    }
    zoomed_out_ = false;
    // Old hints go before the search, so they do not stay beside the new one.
    owner_->remove_all_hints();
    HintSearchResult found = find_hint(*scene);
    if (!found.hint) {
        // Nothing was found with a close-up open, which limits the exits that count. It is closed
        // and the search is made again without it.
        if (const auto open = find_open_container(*scene)) {
            run_record(*scene, "close_container", "name", open->name());
            closing_container_ = open;
            return false;
        }
        return true;
    }
    // Showing only a step on the way, such as a closed box to open first, ends the request without
    // charge or statistics.
    if (!found.hint->execute(*scene))
        return true;
    const bool here = found.found_scene == scene->name();
    // Only a hint in this scene is paid for here. For one elsewhere the first scene on the way is
    // noted as the delayed hint scene, provided the game already holds it.
    if (here) {
        owner_->add_charge(-owner_->direct_hint_price());
    } else if (!found.first_scene.empty()) {
        const HintSceneSource* scenes = scene_source(*scene);
        if (scenes && scenes->held_scene(found.first_scene))
            owner_->set_delayed_hint_scene(found.first_scene);
    }
    // Described after execute, which may have filled in the item's name. The scene is named only
    // when the hint lies elsewhere.
    const std::string described = describe_hint(*found.hint, here ? nullptr : &found.found_scene);
    // The developer's view of the step: with cheats on, Control held shows it in a box.
    if (cheat_enabled() && control_key_held())
        win32::message_box(nullptr, described, "Hint", win32::MB_OK | win32::MB_ICONINFORMATION);
    post_statistics_event("hint&target=" + described);
    return true;
}

void HintProcedure::resume()
{
    if (closing_container_ && !closing_container_->is_open()) {
        // Must come before give_hint, which would otherwise see a close still pending and return
        // false without searching.
        closing_container_.reset();
        give_hint();
    }
}

// The scene order

namespace {

// A static inside the function is built at first use, so the order of static initialisation across
// files does not matter.
SceneOrder& order_store()
{
    static SceneOrder order;
    return order;
}

bool& order_read()
{
    static bool read = false;
    return read;
}

// A line of the file; a carriage return before its line feed is not part of the name (files saved
// on Windows end their lines so), every other byte is.
void rank_line(std::string& line, bool ended_by_feed, SceneOrder& order, int& rank)
{
    if (ended_by_feed && !line.empty() && line.back() == '\r')
        line.pop_back();
    // An empty line takes no rank. A name that occurs twice keeps its last rank: a, b, a gives b 1
    // and a 2.
    if (!line.empty())
        order[line] = rank++;
    line.clear();
}

} // namespace

// Ranks the lines of the file from 0: "hall" and then "attic" give hall 0 and attic 1. A file that
// cannot be opened gives an empty order.
SceneOrder read_scene_order(const std::string& path)
{
    SceneOrder order;
    paklib::PakFile* file = paklib::pak_fopen(path, "rb");
    if (!file)
        return order;
    // Holds the part of a line read so far, since a name may run over the end of a 1024-byte
    // block.
    std::string carried;
    int rank = 0;
    char block[1024];
    for (;;) {
        const size_t got = paklib::pak_fread(block, 1, sizeof block, file);
        if (got == 0)
            break;
        size_t from = 0;
        for (size_t i = 0; i < got; ++i)
            if (block[i] == '\n') {
                carried.append(block + from, i - from);
                rank_line(carried, true, order, rank);
                from = i + 1;
            }
        carried.append(block + from, got - from);
    }
    // The last line may lack a line feed; when the file ends with one, carried is empty and
    // nothing is added.
    rank_line(carried, false, order, rank);
    paklib::pak_fclose(file);
    return order;
}

const SceneOrder& scene_order()
{
    if (!order_read()) {
        // Marked as read before the attempt, so a missing file leaves an empty order that is not
        // tried again.
        order_read() = true;
        order_store() = read_scene_order("xml/scenes.txt");
    }
    return order_store();
}

void set_scene_order(SceneOrder order)
{
    order_store() = std::move(order);
    // Counts as read, so the file does not replace the given order later.
    order_read() = true;
}

void set_scene_order(const std::vector<std::string>& names)
{
    SceneOrder order;
    int rank = 0;
    for (const std::string& name : names)
        order[name] = rank++;
    set_scene_order(std::move(order));
}

// Names not in the order get the largest int and so come after all the listed ones. With hall 0
// and cellar 1, the set {attic, cellar, hall} gives hall. The stable sort keeps equal ranks in the
// set's own order, which decides when none is listed; an empty set gives an empty string.
std::string first_in_scene_order(const SceneNameSet& names)
{
    const SceneOrder& order = scene_order();
    std::vector<std::pair<std::string, int>> ranked;
    for (const std::string& name : names) {
        const auto found = order.find(name);
        ranked.emplace_back(name, found == order.end() ? std::numeric_limits<int32_t>::max() : found->second);
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return ranked.empty() ? std::string() : ranked.front().first;
}

} // namespace tovak::popcap_game::kr_engine
