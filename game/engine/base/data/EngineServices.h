#pragma once
// What the engine's look-ups, its action runner and its conditions ask of the engine's application,
// game and scene. The engine's application, game and scene classes implement these interfaces; the
// answers that name an object of the scene or of the game are optional, empty when the scene or the
// game has no such object to ask.
#include "resources/NamedProperties.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tovak::popcap_game::logic {
class ActionDispatcher;
class BaseGameSession;
} // namespace tovak::popcap_game::logic

namespace tovak::popcap_game::kr_engine {

using ActionPtr = std::shared_ptr<NamedProperties>;

class ActionScene;
class ObjectsStaticData;

// The actions log of the design tools: it hears every action that passed the runner's checks.
class BaseActionsLog {
public:
    virtual ~BaseActionsLog() = default;
    virtual void log(const NamedProperties& record) = 0;
};

// The engine's application (beside the framework's application object).
class EngineApplication {
public:
    virtual ~EngineApplication() = default;
    virtual logic::BaseGameSession* game_session() const = 0; // null before the session exists
};

// The engine's game.
class ActionGame {
public:
    virtual ~ActionGame() = default;
    // The dispatcher of the session the game is attached to; null while it is attached to none.
    virtual logic::ActionDispatcher* action_dispatcher() const = 0;
    virtual std::shared_ptr<ActionScene> current_action_scene() const = 0;
    // Keeps an action that names another scene in its "scene_name" until that scene is entered.
    virtual void defer_action(const ActionPtr& action) = 0;

    virtual bool has_global_mark(const std::string& name) const = 0;
    virtual int counter(const std::string& name) const = 0; // 0 for a counter that does not exist

    // The game objects the conditions consult.
    virtual std::optional<bool> task_active(const std::string& task) const;
    virtual std::optional<bool> task_complete(const std::string& task) const;
    virtual std::optional<bool> inventory_holds(const std::string& item) const;
    // The items in the first inventory slot whose top item's slot name is the name (0 when none).
    virtual std::optional<uint32_t> inventory_slot_count(const std::string& slot_name) const;
    // The charge of the game's hint object, 0 to 1 (by default the hint object among the game
    // objects when the game is the game layer's).
    virtual std::optional<float> hint_charge() const;
    // The objects' static data of the game; null when it keeps none.
    virtual const ObjectsStaticData* objects_static_data() const { return nullptr; }

    // What the property editor's lists offer over the game: the chapters of its global map, in name
    // order (none by default).
    virtual std::vector<std::string> map_chapters() const;
};

// The engine's scene.
class ActionScene {
public:
    using DelegateGuard = std::shared_ptr<void>;

    virtual ~ActionScene() = default;
    virtual const std::string& scene_name() const = 0;
    virtual ActionGame* owner_game() const = 0; // null while the scene belongs to no game

    // The runner's state kept by the scene.
    // True when the scene took the action to run later (a zoom-out plays first).
    virtual bool postpone_for_zoom_out(const ActionPtr& action) = 0;
    // Inserts the action's "prop_base" into the run-once keys: true when it was not there yet.
    virtual bool record_executed_once(const NamedProperties& action) = 0;
    // Whether the action's "prop_base" is among the run-once keys (false when it has none).
    virtual bool already_executed(const NamedProperties& action) const
    {
        (void)action;
        return false;
    }
    virtual void add_delayed_action(const NamedProperties& action, float delay) = 0;
    // Pushes the delegate on this scene's stack of executing scenes until the guard is released.
    virtual DelegateGuard push_action_delegate(ActionScene& delegate) = 0;

    // What the conditions ask of the scene and its objects.
    virtual std::optional<bool> has_mark(const std::string& mark) const; // empty: no marks holder
    virtual bool circle_taken(const std::string& circle) const;          // of the first circles object having it
    virtual bool circles_object_taken(const std::string& name) const;
    virtual bool item_in_task(const std::string& name) const;
    virtual std::optional<bool> inventory_item_can_take(const std::string& name) const;
    virtual std::optional<std::string> object_in_hand() const;                  // the name of the object in hand
    virtual std::optional<bool> group_complete(const std::string& group) const; // empty: no group manager
    virtual std::optional<bool> group_enabled(const std::string& group) const;
    virtual std::optional<int> group_collected_count(const std::string& group) const;
    virtual std::optional<bool> object_visible(const std::string& name) const; // empty: no renderable object
    virtual bool shown_by_container(const std::string& name) const;            // listed, not hidden at the start
    virtual std::optional<std::string> object_state(const std::string& name) const;
    virtual bool objects_crossing(const std::string& first, const std::string& second) const;
    virtual std::optional<bool> container_enabled(const std::string& name) const;
    virtual std::optional<bool> object_blinks(const std::string& blink) const; // empty: no blinks object
    virtual bool skipable_block_entered(const std::string& block) const;

    // The property node of the scene's object of that name: its path and manager id.
    struct ObjectNode {
        std::string path;
        std::string manager_id;
    };
    virtual std::optional<ObjectNode> object_node(const std::string& name) const;

    // The scene's resources and input handler.
    virtual std::optional<int32_t> scene_sound_id(const std::string& resource_id) const; // -1: unknown
    virtual bool set_cursor(const std::string& cursor); // false without an input handler

    // What the property editor's lists offer over the scene (none by default): the names of the
    // objects of a list, in the list's order, and the distinct task contexts of its takeable
    // objects, sorted.
    enum class ObjectList {
        materials, // the scene's material objects (drawing order)
        circles,   // its circles objects
        findables, // its objects to find by name, then those to find by contour
    };
    virtual std::vector<std::string> object_names(ObjectList list) const;
    virtual std::vector<std::string> task_contexts() const;
};

} // namespace tovak::popcap_game::kr_engine
