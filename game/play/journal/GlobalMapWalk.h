#pragma once
// What the global map judges about scenes: whether a scene not visited yet can be entered from a
// visited one, and the walk from the current scene to a clicked one through the scenes between,
// running each scene's own change-of-scene and visit actions as if the player clicked through. A
// process-wide flag set by game data ("break_global_map_walk") stops a walk at the scene that set it.
#include "game/engine/actions/ActionLists.h"
#include "game/logic/Scenario.h"

#include "resources/NamedProperties.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class KestrelRoadGame;
class KestrelRoadScene;
class ObjectsStaticData;

// What the walk asks of a game (KestrelRoadGame's form: map_walk_game).
class MapWalkGame {
public:
    virtual ~MapWalkGame() = default;
    virtual std::shared_ptr<KestrelRoadScene> current_scene() const = 0;
    // A scene the game has made (entered before); null for none.
    virtual std::shared_ptr<KestrelRoadScene> created_scene(const std::string& name) const = 0;
    virtual const SceneLinks& scene_links() const = 0;
    virtual const ObjectsStaticData* static_data() const = 0;
    // Runs the actions waiting for the scene (those without a delay get -1) and forgets them.
    virtual void run_queued_actions(const std::shared_ptr<KestrelRoadScene>& scene) = 0;
    // The action runner, on the scene.
    virtual void run_actions(const ActionList& actions, KestrelRoadScene& scene) = 0;
    virtual bool design_mode() const { return false; }
    virtual bool ctrl_held() const { return false; }
    // Design mode's developer messages (a message box by default).
    virtual void show_message(const std::string& text, const std::string& caption);
    // Every scene the game has made, by name.
    virtual std::vector<std::shared_ptr<KestrelRoadScene>> created_scenes() const = 0;
    // The actions waiting for the scene (copied); false when none do.
    virtual bool queued_actions(const std::string& scene, ActionList& out) const = 0;
    // The description of the hint the game's hinter finds in the scene (its search for the map);
    // false when it finds none.
    virtual bool scene_hint(KestrelRoadScene&, std::string&) { return false; }
};

std::unique_ptr<MapWalkGame> map_walk_game(KestrelRoadGame& game);

// Set by "break_global_map_walk"; cleared when a walk starts and when a walk stops at it.
bool& walk_break_requested();
void request_walk_break();

// Appends the actions to the scene's delayed actions with delay 0 (they run at its next update).
void queue_scene_actions(KestrelRoadScene& scene, const ActionList& actions);

// A scene not made yet can be entered now from the one before it on the way from the current
// scene: a visible, uncovered object of that scene changes the scene to it.
bool is_walkable(const MapWalkGame& game, const std::string& target);

// Walks from the current scene towards the target; the scene the player should end up in, empty
// when the walk did not leave the current scene. The current scene itself is not switched.
std::string walk_to_scene(MapWalkGame& game, const std::string& target);

// The end of a walk, once the map's zoom into the target has played. The change to the target is
// asked once ("close_container" of any open container at once, then "change_scene" to the target
// without effect); when afterwards no switch is under way and the scene is still not the target,
// the change was refused and the map browses again.
enum class WalkEnd { waiting, arrived, refused };

struct SceneSwitchView {
    std::string current; // the current scene's name; empty without one
    bool current_started = false;
    bool switching = false; // a next scene is chosen, a change effect or the preparation runs
};

class WalkFinish {
public:
    explicit WalkFinish(std::string target) : target_(std::move(target)) {}
    static SceneSwitchView view_of(const KestrelRoadGame& game);
    static ActionList finish_actions(const std::string& target);
    // One update: runs the finish actions through the runner the first time the scene is not the
    // target.
    WalkEnd update(const SceneSwitchView& now, const std::function<void(const ActionList&)>& run);
    const std::string& target() const { return target_; }

private:
    std::string target_;
    bool asked_ = false;
};

} // namespace tovak::popcap_game::kr_engine
