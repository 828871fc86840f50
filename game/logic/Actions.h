#pragma once
// The action bus: actions are records that start with the interned id of their name; the session's
// dispatcher calls the handlers connected for an id in connection order. Objects connect through a
// registrator, whose destruction drops everything it connected, last first.
#include "game/render/BaseRenderable.h"

#include "resources/NamedProperties.h"
#include "tovak/Box2.h"
#include "tovak/io/Object.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap_game::logic {

class BaseGame;
class BaseInputHandler;

class ActionId {
public:
    ActionId();                          // the id of the empty name
    explicit ActionId(const char* name); // interns the name
    explicit ActionId(const std::string& name);
    uint32_t value() const { return id_; }
    const std::string& name() const;
    bool operator==(const ActionId& other) const { return id_ == other.id_; }
    bool operator!=(const ActionId& other) const { return id_ != other.id_; }
    bool operator<(const ActionId& other) const { return id_ < other.id_; }

private:
    uint32_t id_;
};

// Every action record begins with this; the payload of a concrete action follows it.
struct BaseAction {
    explicit BaseAction(ActionId id) : id(id) {}
    ActionId id;
};

using ActionHandler = std::function<void(const BaseAction&)>;

class ActionDispatcher {
public:
    ActionDispatcher() = default;
    ActionDispatcher(const ActionDispatcher&) = delete;
    ActionDispatcher& operator=(const ActionDispatcher&) = delete;
    ~ActionDispatcher(); // frees every handler without calling it

    int connect(ActionId id, ActionHandler handler);
    void disconnect(int connection);
    // Calls the handlers of the action's id in connection order; handlers connected meanwhile run
    // too, handlers disconnected before their turn do not. A handler's exception ends the dispatch.
    void dispatch(const BaseAction& action);

    size_t handler_count(ActionId id) const; // connected handlers of an id
    bool has_entry(ActionId id) const;       // whether the id has a handler list at all

    // Expires when the dispatcher goes: a registrator that outlives its dispatcher (the objects of a
    // session that ends) then has nothing left to disconnect.
    std::weak_ptr<const void> lifetime() const { return lifetime_; }

private:
    struct Entry {
        int connection;
        ActionHandler handler;
        bool connected = true;
    };
    using Handlers = std::list<Entry>;
    struct Connection {
        ActionId id;
        Handlers::iterator entry;
    };

    void erase_entry(ActionId id, Handlers::iterator entry);
    void sweep();

    int next_connection_ = 0;
    std::map<ActionId, Handlers> handlers_;
    std::map<int, Connection> connections_;
    int depth_ = 0;                                             // nested dispatches running
    std::vector<std::pair<ActionId, Handlers::iterator>> dead_; // erased once the outermost ends
    std::shared_ptr<const void> lifetime_ = std::make_shared<int>(0);
};

class PacketActionRegistrator {
public:
    explicit PacketActionRegistrator(ActionDispatcher* dispatcher);
    PacketActionRegistrator(const PacketActionRegistrator&) = delete;
    PacketActionRegistrator& operator=(const PacketActionRegistrator&) = delete;
    ~PacketActionRegistrator(); // disconnects, the last connection first, while the dispatcher lives

    void add(ActionId id, ActionHandler handler); // nothing once the dispatcher is gone
    const std::vector<int>& connections() const { return connections_; }

private:
    ActionDispatcher* dispatcher_;
    std::weak_ptr<const void> dispatcher_lifetime_;
    std::vector<int> connections_;
};

// The ids the records below are built with, each made on first use (so a record built while the
// program starts finds its id); they equal the constants of the same names (game/logic/Constants.h).
namespace actions {
const ActionId& attach_game();
const ActionId& detach_game();
const ActionId& save_game();
const ActionId& load_game();
const ActionId& add_renderable();
const ActionId& set_cursor();
const ActionId& custom_action();
const ActionId& attach_control();
const ActionId& set_sub_layer_min_priority();
const ActionId& push_clip_rect();
const ActionId& pop_clip_rect();
const ActionId& add_zoom_block();
const ActionId& remove_zoom_block();
} // namespace actions

struct AttachGameAction : BaseAction {
    AttachGameAction(std::shared_ptr<BaseGame> game, bool show_at_once)
        : BaseAction(actions::attach_game()), game(std::move(game)), show_at_once(show_at_once)
    {}
    std::shared_ptr<BaseGame> game;
    bool show_at_once;
};

struct DetachGameAction : BaseAction {
    explicit DetachGameAction(std::shared_ptr<BaseGame> game)
        : BaseAction(actions::detach_game()), game(std::move(game))
    {}
    std::shared_ptr<BaseGame> game;
};

struct SaveGameAction : BaseAction {
    explicit SaveGameAction(bool quick) : BaseAction(actions::save_game()), quick(quick) {}
    bool quick;
};

struct LoadGameAction : BaseAction {
    LoadGameAction(std::string slot, bool quick) : BaseAction(actions::load_game()), slot(std::move(slot)), quick(quick)
    {}
    std::string slot;
    bool quick;
};

// One object: the scene object, scene, game or inventory item the action is about. The record holds a
// reference for the whole dispatch; `as` casts it to what the id says it is.
struct GameEvent : BaseAction {
    GameEvent(ActionId id, std::shared_ptr<io::Object> object) : BaseAction(id), object(std::move(object)) {}
    template <class T>
    std::shared_ptr<T> as() const
    {
        return std::dynamic_pointer_cast<T>(object);
    }
    std::shared_ptr<io::Object> object;
};

// One name: a block, mini-game, container, button or item.
struct TextEvent : BaseAction {
    TextEvent(ActionId id, std::string text) : BaseAction(id), text(std::move(text)) {}
    std::string text;
};

// "custom_action": a copy of the action record, whose own name is the action type and whose named
// values are its parameters.
struct CustomActionEvent : BaseAction {
    explicit CustomActionEvent(NamedProperties properties);
    NamedProperties properties;
};

// "attach_input_handler" / "detach_input_handler".
struct InputHandlerAction : BaseAction {
    InputHandlerAction(ActionId id, BaseInputHandler* handler) : BaseAction(id), handler(handler) {}
    BaseInputHandler* handler;
};

} // namespace tovak::popcap_game::logic

namespace tovak::popcap {
class Control;
}

namespace tovak::popcap_game {

struct SetCursorEvent : logic::BaseAction {
    explicit SetCursorEvent(std::string cursor) : BaseAction(logic::actions::set_cursor()), cursor(std::move(cursor)) {}
    std::string cursor;
};

// "attach_control": the control stays owned by the raiser; the game screen makes it a child of one
// of its four control layers (0 to 3) and orders that layer's children by the order value.
struct AttachControlAction : logic::BaseAction {
    AttachControlAction(popcap::Control* control, int host, int order);
    popcap::Control* control;
    int host;
    int order;
};

namespace kr_engine {

// The records of the game screen's layers. A render set numbers the screen's three render-layer
// controls 0 to 2 (control layers 0, 2 and 3); a layer beside it is an index inside that set's
// render layers; a control layer numbers the four control layers 0 to 3.

// "add_renderable".
struct RenderableAction : logic::BaseAction {
    RenderableAction(std::shared_ptr<BaseRenderable> renderable, int render_set, int layer);
    std::shared_ptr<BaseRenderable> renderable;
    int render_set;
    int layer;
};

// "show_control_layer" (show) and "freeze_control_layer" (freeze): the flag says which way.
struct ControlLayerAction : logic::BaseAction {
    ControlLayerAction(logic::ActionId id, int control_layer, bool flag)
        : BaseAction(id), control_layer(control_layer), flag(flag)
    {}
    int control_layer;
    bool flag;
};

// "set_sub_layer_min_priority".
struct SubLayerMinPriorityAction : logic::BaseAction {
    SubLayerMinPriorityAction(int render_set, int layer, int32_t priority);
    int render_set;
    int layer;
    int32_t priority;
};

// "push_clip_rect": the box is left, top, right, bottom; the deep levels and the flag are handed on
// unchanged to the render layers' clip stack.
struct PushClipRectAction : logic::BaseAction {
    PushClipRectAction(int render_set, int layer, int32_t left, int32_t top, int32_t right, int32_t bottom,
                       int32_t min_deep_level, int32_t max_deep_level, bool transform);
    int render_set;
    int layer;
    int32_t left, top, right, bottom;
    int32_t min_deep_level;
    int32_t max_deep_level;
    bool transform;
};

// "pop_clip_rect".
struct PopClipRectAction : logic::BaseAction {
    PopClipRectAction(int render_set, int layer);
    int render_set;
    int layer;
};

// "add_zoom_block": boxes by their corners (left, top, right, bottom).
struct AddZoomBlockAction : logic::BaseAction {
    AddZoomBlockAction(std::string name, const math::Box2<float>& source, const math::Box2<float>& target,
                       int render_set, int layer, int32_t min_deep_level, int32_t max_deep_level);
    std::string name;
    math::Box2<float> source;
    math::Box2<float> target;
    int render_set;
    int layer;
    int32_t min_deep_level;
    int32_t max_deep_level;
};

// "remove_zoom_block".
struct RemoveZoomBlockAction : logic::BaseAction {
    RemoveZoomBlockAction(std::string name, int render_set, int layer);
    std::string name;
    int render_set;
    int layer;
};

// The named groups of renderables an object hands to the render layers through "add_renderable";
// destroying the set kills them.
class EventConnections {
public:
    using Renderables = std::vector<std::shared_ptr<BaseRenderable>>;

    explicit EventConnections(logic::ActionDispatcher* dispatcher) : dispatcher_(dispatcher) {}
    EventConnections(const EventConnections&) = delete;
    EventConnections& operator=(const EventConnections&) = delete;
    ~EventConnections() { disconnect_all(); }

    void connect(const std::shared_ptr<BaseRenderable>& renderable, int render_set, int layer,
                 const std::string& group);
    void disconnect_all();
    void remove_expired();
    void renderables(Renderables& out) const;
    const std::map<std::string, Renderables>& groups() const { return groups_; }

private:
    logic::ActionDispatcher* dispatcher_;
    std::map<std::string, Renderables> groups_;
};

} // namespace kr_engine

} // namespace tovak::popcap_game
