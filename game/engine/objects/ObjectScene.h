#pragma once
// What a scene object asks of the scene it stands in, beyond the game logic's scene: the scene's
// resources, its sub-layer on the game screen, keeping its objects ordered by deep level, its input
// handler's locks, running an action list, removing an object later, and closing a zoom scene.
// The engine's scene implements it; an object in a scene without it works alone.
#include "game/engine/base/data/ObjectResources.h"

#include "resources/NamedProperties.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tovak::popcap_game::logic {
class BaseInputHandler;
class BaseScene;
class BaseSceneObject;
} // namespace tovak::popcap_game::logic

namespace tovak::popcap_game::kr_engine {

class RenderableSceneObject;
class ShowHideObjectManager;

using ActionList = std::vector<std::shared_ptr<NamedProperties>>;

class ObjectScene {
public:
    virtual ~ObjectScene() = default;

    virtual std::shared_ptr<ObjectResources> scene_resources() const = 0;
    virtual int layer_index() const = 0; // the sub-layer sent with "add_renderable"
    // Puts an object out of deep-level order with a neighbour at its ordered place.
    virtual void resort_object(RenderableSceneObject& object) = 0;
    // The input handler's lock counters; false when the scene has no input handler.
    virtual bool lock_input(bool release, bool second) = 0;
    // Runs the list's actions for the object (raised as "custom_action" or queued); true when one ran.
    virtual bool execute_action_options(const ActionList& actions, logic::BaseSceneObject* object) = 0;
    // Reads the actions named in a ";" list from the child nodes of the node.
    virtual void read_actions(const std::string& names, const std::string& node_path, const std::string& manager_id,
                              ActionList& out) = 0;
    virtual void remove_later(logic::BaseSceneObject& object) = 0;
    // A container fader above the deep level drops the picture it captured of the scene.
    virtual void refresh_container_fader(int deep_level) = 0;
    // Asks the game owning the scene to hide the zoom scene of the name with the closing effect.
    virtual void hide_zoom_scene(const std::string& scene_name, const std::string& effect) = 0;

    // Named marks the scene holds while something runs ("container_opening_event", "zooming_out_event").
    virtual bool has_marker(const std::string& name) const { return markers_.count(name) != 0; }
    virtual void add_marker(const std::string& name) { markers_.insert(name); }
    virtual void remove_marker(const std::string& name) { markers_.erase(name); }
    // The scene's show/hide manager; null when the scene has none.
    virtual ShowHideObjectManager* show_hide_manager() { return nullptr; }
    // Evaluates a condition record ("conditions", "conditions_prop_base", "property_manager_id");
    // a scene without an evaluator lets every record hold.
    virtual bool test_conditions(const NamedProperties& record)
    {
        (void)record;
        return true;
    }
    // The scene's input handler (its pointer position); null when it has none.
    virtual std::shared_ptr<logic::BaseInputHandler> scene_input_handler() const { return nullptr; }
    // Plays a sound once, from the common sounds or the scene's own.
    virtual void play_sound(const std::string& name, bool common) { (void)name, (void)common; }
    // The pan-and-zoom lock count changes by the step; touch panning and zooming need it at 0 or less.
    virtual void change_pan_zoom_lock(int step) { (void)step; }
    // Drops the item in the player's hand at once, without letting it fly back.
    virtual void reset_item_in_hand() {}
    // The scene's first sounds object: suspended, it drops its waiting sounds and fades its ambient
    // sounds out; resumed, it only clears the flag.
    virtual void suspend_sounds(bool suspend) { (void)suspend; }
    // Stops the game's current voice sound when it still plays.
    virtual void stop_voice_sound() {}
    // Shows the normal cursor unless a permanent one is set; nothing without an input handler.
    virtual void show_normal_cursor() {}

private:
    std::set<std::string> markers_;
};

// A scene that plays mini-games: which one is its current one, and whether one is current at all
// (false unless the scene says so). The engine's scene answers by its own member.
class MiniGameHost {
public:
    virtual ~MiniGameHost() = default;
    virtual bool is_current_mini_game(const logic::BaseSceneObject& object) const = 0;
    virtual bool plays_mini_game() const { return false; }
};

// The engine's face of the object's scene; null when it is in no scene or the scene lacks it.
ObjectScene* object_scene(const logic::BaseSceneObject& object);

} // namespace tovak::popcap_game::kr_engine
