#pragma once
// The action bus: actions are records that start with the interned id of their name; the session's
// dispatcher calls the handlers connected for an id in connection order. Objects connect through a
// registrator, whose destruction drops everything it connected, last first.
#include "game/render/BaseRenderable.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap_game::logic {

class BaseGame;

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
};

class PacketActionRegistrator {
public:
    explicit PacketActionRegistrator(ActionDispatcher* dispatcher) : dispatcher_(dispatcher) {}
    PacketActionRegistrator(const PacketActionRegistrator&) = delete;
    PacketActionRegistrator& operator=(const PacketActionRegistrator&) = delete;
    ~PacketActionRegistrator(); // disconnects, the last connection first

    void add(ActionId id, ActionHandler handler);
    const std::vector<int>& connections() const { return connections_; }

private:
    ActionDispatcher* dispatcher_;
    std::vector<int> connections_;
};

// The actions of the game layer's base.
namespace actions {
const ActionId& attach_game();
const ActionId& detach_game();
const ActionId& save_game();
const ActionId& load_game();
const ActionId& add_renderable();
const ActionId& set_cursor();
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

// "add_renderable": the render set (0 to 2) whose render layers take the renderable, and the layer
// inside that set's list.
struct AddRenderableAction : BaseAction {
    AddRenderableAction(std::shared_ptr<BaseRenderable> renderable, int layer, int order)
        : BaseAction(actions::add_renderable()), renderable(std::move(renderable)), layer(layer), order(order)
    {}
    std::shared_ptr<BaseRenderable> renderable;
    int layer;
    int order;
};

} // namespace tovak::popcap_game::logic

namespace tovak::popcap_game {

struct SetCursorEvent : logic::BaseAction {
    explicit SetCursorEvent(std::string cursor) : BaseAction(logic::actions::set_cursor()), cursor(std::move(cursor)) {}
    std::string cursor;
};

namespace kr_engine {

// The named groups of renderables an object hands to the render layers through "add_renderable";
// destroying the set kills them.
class EventConnections {
public:
    using Renderables = std::vector<std::shared_ptr<BaseRenderable>>;

    explicit EventConnections(logic::ActionDispatcher* dispatcher) : dispatcher_(dispatcher) {}
    EventConnections(const EventConnections&) = delete;
    EventConnections& operator=(const EventConnections&) = delete;
    ~EventConnections() { disconnect_all(); }

    void connect(const std::shared_ptr<BaseRenderable>& renderable, int layer, int order, const std::string& group);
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
