/*
 * Judges whether an unvisited scene can be entered and walks a route of scenes on the player's
 * behalf. For each scene on the route the walk looks for a step to the next, first among the
 * objects and then among the exits, runs the actions tied to it, and then the queued and visit
 * actions of the scene entered. It only reports the name it reached; the actual change of scene is
 * requested later by WalkFinish, which is updated repeatedly until it arrives or is refused.
 * Access to the game goes through MapWalkGame, so the walking code does not depend on the concrete
 * game class.
 */
#include "game/play/journal/GlobalMapWalk.h"

#include "game/engine/actions/ActionQueries.h"
#include "game/engine/actions/Conditions.h"
#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/hints/HintData.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/ObjectsStaticData.h"
#include "game/play/hints/HintGameObject.h"

#include "app/App.h"
#include "app/ConfigValue.h"
#include "sexy/KeyCodes.h"
#include "sexy/WidgetManager.h"
#include "tovak/LogChannel.h"
#include "win32/MessageBox.h"

#include <list>

namespace tovak::popcap_game::kr_engine {

namespace {

const LogChannel& walk_log()
{
    static const LogChannel channel("global_map", 2, 0);
    return channel;
}

const BasicStrDup key_name(std::string("name"));
const BasicStrDup key_prop_base(std::string("prop_base"));

std::string joined(const std::list<std::string>& path, const char* separator)
{
    std::string text;
    for (const std::string& entry : path)
        text += (text.empty() ? "" : separator) + entry;
    return text;
}

// Adapts KestrelRoadGame to the walk's interface. It holds a plain reference, so it must not
// outlive the game it was made for.
class EngineWalkGame : public MapWalkGame {
public:
    explicit EngineWalkGame(KestrelRoadGame& game) : game_(game) {}
    std::shared_ptr<KestrelRoadScene> current_scene() const override
    {
        return std::dynamic_pointer_cast<KestrelRoadScene>(game_.current_scene());
    }
    std::shared_ptr<KestrelRoadScene> created_scene(const std::string& name) const override
    {
        return game_.held_scene(name);
    }
    const SceneLinks& scene_links() const override { return game_.scene_links(); }
    const ObjectsStaticData* static_data() const override { return game_.objects_static_data(); }
    void run_queued_actions(const std::shared_ptr<KestrelRoadScene>& scene) override
    {
        game_.deliver_deferred_actions(scene);
    }
    void run_actions(const ActionList& actions, KestrelRoadScene& scene) override { run_action_list(actions, &scene); }
    bool design_mode() const override { return popcap::config::design_mode.value(); }
    bool ctrl_held() const override
    {
        const popcap::App* app = popcap::App::instance();
        const Sexy::WidgetManager* widgets = app ? app->mWidgetManager : nullptr;
        return widgets && widgets->IsKeyDown(Sexy::KEYCODE_CONTROL);
    }
    std::vector<std::shared_ptr<KestrelRoadScene>> created_scenes() const override
    {
        // The list comes from the started scenes, and those that are no KestrelRoadScene are
        // dropped, so callers can use the entries without a null test.
        std::vector<KestrelRoadGame::ScenePtr> started;
        game_.started_scenes(started);
        std::vector<std::shared_ptr<KestrelRoadScene>> scenes;
        for (const auto& scene : started)
            if (auto engine_scene = std::dynamic_pointer_cast<KestrelRoadScene>(scene))
                scenes.push_back(engine_scene);
        return scenes;
    }
    bool queued_actions(const std::string& scene, ActionList& out) const override
    {
        // The output list is replaced only on success; when nothing waits it keeps what it held.
        KestrelRoadGame::ActionList waiting;
        if (!game_.deferred_actions_for(scene, waiting))
            return false;
        out.assign(waiting.begin(), waiting.end());
        return true;
    }
    bool scene_hint(KestrelRoadScene& scene, std::string& description) override
    {
        const auto hints = find_game_object<HintGameObject>(game_);
        // The conditional produces a temporary shared pointer whose life this reference extends,
        // so the hinter is held for the whole search.
        const std::shared_ptr<Hinter>& hinter = hints ? hints->procedure().hinter() : nullptr;
        const auto hint =
            hinter ? hinter->find_hint(scene, find_game_object<BaseInventoryGameObject>(game_).get(), hint_modes::all)
                   : nullptr;
        if (!hint)
            return false;
        description = hint->describe();
        return true;
    }

private:
    KestrelRoadGame& game_;
};

// The step from the scene to the next one of the way: found, and allowed to run.
struct Step {
    bool found = false;
    bool allowed = false;
};

// Looks for the first visible object whose state actions change the scene to the next one. The
// change itself is never run; the object's remaining actions are, so that their effects happen as
// on a click.
Step object_step(MapWalkGame& game, KestrelRoadScene& scene, const std::string& next)
{
    for (const auto& weak : scene.material_objects()) {
        const std::shared_ptr<MaterialSceneObject> object = weak.lock();
        if (!object || !object->is_visible())
            continue;
        Step step;
        ActionList others;
        for (const auto& action : object->state_actions()) {
            if (!action)
                continue;
            // The test is for a part of the name, so any action whose name contains "change_scene"
            // is kept out of the remaining actions, including one that leads to a different scene.
            if (action->name.str().find("change_scene") == std::string::npos) {
                others.push_back(action);
                continue;
            }
            std::string name;
            // The first matching change decides whether the step is allowed; a later one in the
            // same object is not considered.
            if (!step.found && action->get_text(key_name, name) && name == next) {
                step.found = true;
                step.allowed = test_active_conditions(*action, &scene);
            }
        }
        // The actions gathered from an object that does not lead to the next scene are dropped
        // unrun.
        if (!step.found)
            continue;
        // A refused step still hands the object's other actions to the scene as delayed ones. It
        // also ends the search, so a second object with an allowed change is not tried.
        if (step.allowed)
            game.run_actions(others, scene);
        else
            queue_scene_actions(scene, others);
        return step;
    }
    return {};
}

// The counterpart of object_step for the scene's exits. The first exit leading to the next scene
// decides, its being enabled stands for being allowed, and its actions are passed on whole,
// without filtering.
Step exit_step(MapWalkGame& game, KestrelRoadScene& scene, const std::string& next)
{
    const SceneExitRectsHolder& exits = scene.exit_rects();
    std::vector<std::string> names;
    exits.exit_names(names);
    for (const std::string& name : names) {
        if (exits.target_scene(name) != next)
            continue;
        const Step step{true, exits.is_exit_enabled(name)};
        if (const SceneExitRectsHolder::Actions* actions = exits.exit_actions(name); actions && !actions->empty()) {
            if (step.allowed)
                game.run_actions(*actions, scene);
            else
                queue_scene_actions(scene, *actions);
        }
        return step;
    }
    return {};
}

} // namespace

// The text is logged before the box opens, because the box blocks until it is dismissed.
void MapWalkGame::show_message(const std::string& text, const std::string& caption)
{
    if (auto s = walk_log().stream())
        s << caption << ": " << text << std::endl;
    win32::message_box(nullptr, text, caption, win32::MB_OK);
}

std::unique_ptr<MapWalkGame> map_walk_game(KestrelRoadGame& game) { return std::make_unique<EngineWalkGame>(game); }

bool& walk_break_requested()
{
    // One flag serves the whole process; the returned reference lets the walk both read and clear
    // it.
    static bool requested = false;
    return requested;
}

void request_walk_break() { walk_break_requested() = true; }

void queue_scene_actions(KestrelRoadScene& scene, const ActionList& actions)
{
    for (const auto& action : actions)
        if (action)
            scene.add_delayed_action(*action, 0);
}

bool is_walkable(const MapWalkGame& game, const std::string& target)
{
    const std::shared_ptr<KestrelRoadScene> current = game.current_scene();
    if (!current)
        return false;
    std::list<std::string> path;
    // A route of fewer than two scenes has no scene before the target to enter from.
    if (!KestrelRoadGameScenario::find_scene_route(current->name(), target, game.scene_links(), path) ||
        path.size() < 2)
        return false;
    // For the route a, b, c this picks b. It must have been created and have static data,
    // otherwise nothing can be judged about its objects.
    const std::string before = *std::next(path.rbegin());
    const std::shared_ptr<KestrelRoadScene> scene = game.created_scene(before);
    const ObjectsStaticData* data = game.static_data();
    const ObjectsStaticData::SceneStaticData* entries = data ? data->find(before) : nullptr;
    if (!scene || !entries)
        return false;
    // Both sides of the comparison go through key_of so that they are compared in the same form.
    // The length test beside it rejects a path with nothing after the prefix, which would leave no
    // object name.
    const std::string prefix = ObjectsStaticData::key_of("root/scenes/" + before + "/objects/");
    for (const auto& [path_of_action, stored_target] : entries->change_scene_targets) {
        if (path_of_action.size() <= prefix.size() ||
            ObjectsStaticData::key_of(path_of_action.substr(0, prefix.size())) != prefix)
            continue;
        const std::string rest = path_of_action.substr(prefix.size());
        // From "root/scenes/b/objects/door/x" the rest is "door/x" and the object is "door".
        // Without a slash the whole rest is taken as the name.
        const std::string object_name = rest.substr(0, rest.find('/'));
        const auto object = find_scene_object<MaterialSceneObject>(*scene, object_name);
        if (!object || !object->is_visible() || data->is_covered(object_name, *scene))
            continue;
        // The target is worked out anew from the action's path, and that result, not the stored
        // target, is compared with the wanted scene.
        NamedProperties action{BasicStrDup(std::string("change_scene"))};
        action.set_text(key_prop_base, path_of_action);
        std::string leads_to;
        if (action_change_scene_target(action, *scene, &leads_to) && leads_to == target)
            return true;
    }
    return false;
}

std::string walk_to_scene(MapWalkGame& game, const std::string& target)
{
    // Drops a request left from before, which would otherwise stop this walk at its first scene.
    walk_break_requested() = false;
    const std::shared_ptr<KestrelRoadScene> current = game.current_scene();
    if (!current || current->name() == target)
        return {};
    std::list<std::string> path;
    if (!KestrelRoadGameScenario::find_scene_route(current->name(), target, game.scene_links(), path))
        return {};
    const std::string way = joined(path, "; ");
    if (game.design_mode() && game.ctrl_held())
        game.show_message(way, "Way");

    // Holds the last scene the walk got to, so each way out of the loop leaves the right answer
    // for the return below.
    std::string reached;
    for (auto entry = path.begin(); entry != path.end(); ++entry) {
        reached = *entry;
        // Tested after the name is stored: on the route a, b, c, a request raised by b's visit
        // actions ends the walk on the next pass with b as the result.
        if (walk_break_requested()) {
            walk_break_requested() = false;
            break;
        }
        const std::shared_ptr<KestrelRoadScene> scene = game.created_scene(*entry);
        if (!scene) {
            if (game.design_mode())
                game.show_message("GlobalMap: неверный путь (" + way + "). Сцена " + *entry + " не посещена.", "Error");
            break;
        }
        const auto next = std::next(entry);
        // The last scene needs no step, and its queued and visit actions already ran in the pass
        // that entered it.
        if (next == path.end())
            break;
        // Exits are tried only when no object leads on. An object step that is found but refused
        // is not replaced by an exit.
        Step step = object_step(game, *scene, *next);
        if (!step.found)
            step = exit_step(game, *scene, *next);
        // A missing step into the last scene of the route is not reported; the message is for gaps
        // earlier on the way.
        if (!step.found && game.design_mode() && std::next(next) != path.end())
            game.show_message("GlobalMap: не найден переход " + *entry + " -> " + *next + ". (" + way + ")", "Error");
        if (!step.found || !step.allowed)
            break;
        // A scene not created yet has nothing to run actions on, so it becomes the result and the
        // walk ends there, even if the target lies further: a, b, c with b not created gives b.
        const std::shared_ptr<KestrelRoadScene> entered = game.created_scene(*next);
        if (!entered) {
            reached = *next;
            break;
        }
        // The queued actions go first, so the visit actions meet the scene as the queue has left
        // it.
        game.run_queued_actions(entered);
        auto visit = std::make_shared<NamedProperties>(BasicStrDup(std::string("execute")));
        visit->set_text(key_name, "on_visit");
        game.run_actions(ActionList{visit}, *entered);
    }
    // A name returned here may fall short of the target, so callers must use it rather than the
    // scene they asked for.
    return !reached.empty() && reached != current->name() ? reached : std::string();
}

SceneSwitchView WalkFinish::view_of(const KestrelRoadGame& game)
{
    SceneSwitchView view;
    if (const auto& current = game.current_scene()) {
        view.current = current->name();
        view.current_started = current->is_started();
    }
    view.switching = game.next_scene() || game.scene_change_active() || game.worker_running();
    return view;
}

ActionList WalkFinish::finish_actions(const std::string& target)
{
    auto close = std::make_shared<NamedProperties>(BasicStrDup(std::string("close_container")));
    close->set_text(key_name, "");
    close->set_text(BasicStrDup(std::string("immediate")), "true");
    auto change = std::make_shared<NamedProperties>(BasicStrDup(std::string("change_scene")));
    change->set_text(key_name, target);
    change->set_text(BasicStrDup(std::string("start_new")), "false");
    change->set_text(BasicStrDup(std::string("effect")), "none");
    return {close, change};
}

// Meant to be called repeatedly with a fresh view. With the player in a and the target c, the
// first call asks and waits, later calls wait while switching, and then the result is arrived in a
// started c or refused if still in a.
WalkEnd WalkFinish::update(const SceneSwitchView& now, const std::function<void(const ActionList&)>& run)
{
    if (now.current.empty())
        return WalkEnd::waiting;
    // Tested before anything is asked, so a player already in the target triggers no change. Until
    // that scene has started the answer stays waiting.
    if (now.current == target_)
        return now.current_started ? WalkEnd::arrived : WalkEnd::waiting;
    if (!asked_) {
        // Set before the runner is called, so an update reached from within the runner cannot ask
        // a second time.
        asked_ = true;
        if (run)
            run(finish_actions(target_));
        // The asking call always waits, because its view was taken before the actions ran and
        // cannot show a switch they began.
        return WalkEnd::waiting;
    }
    if (now.switching)
        return WalkEnd::waiting;
    // The request stays marked as made, so another attempt needs a new WalkFinish.
    if (auto s = walk_log().stream())
        s << "the walk to " << target_ << " ends in " << now.current << ": the change of scene was refused"
          << std::endl;
    return WalkEnd::refused;
}

} // namespace tovak::popcap_game::kr_engine
