#include "game/logic/Actions.h"

#include "game/logic/Lock.h"

#include "tovak/NameIdRegistry.h"

namespace tovak::popcap_game::logic {

std::recursive_mutex& game_logic_mutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

ActionId::ActionId() : id_(intern_name_id("")) {}
ActionId::ActionId(const char* name) : id_(intern_name_id(name)) {}
ActionId::ActionId(const std::string& name) : id_(intern_name_id(name)) {}
const std::string& ActionId::name() const { return name_of_id(id_); }

ActionDispatcher::~ActionDispatcher() = default;

int ActionDispatcher::connect(ActionId id, ActionHandler handler)
{
    GameLogicLock lock(game_logic_mutex());
    const int connection = next_connection_++;
    Handlers& list = handlers_[id];
    auto entry = list.insert(list.end(), Entry{connection, std::move(handler)});
    connections_.emplace(connection, Connection{id, entry});
    return connection;
}

void ActionDispatcher::disconnect(int connection)
{
    GameLogicLock lock(game_logic_mutex());
    auto found = connections_.find(connection);
    if (found == connections_.end())
        return;
    const Connection record = found->second;
    connections_.erase(found);
    if (depth_ > 0) {
        // A running walk may stand on this entry: it goes once the outermost dispatch ends.
        record.entry->connected = false;
        dead_.emplace_back(record.id, record.entry);
        return;
    }
    erase_entry(record.id, record.entry);
}

void ActionDispatcher::erase_entry(ActionId id, Handlers::iterator entry)
{
    auto list = handlers_.find(id);
    if (list == handlers_.end())
        return;
    list->second.erase(entry);
    if (list->second.empty())
        handlers_.erase(list);
}

void ActionDispatcher::sweep()
{
    std::vector<std::pair<ActionId, Handlers::iterator>> dead;
    dead.swap(dead_);
    for (auto& [id, entry] : dead)
        erase_entry(id, entry);
}

void ActionDispatcher::dispatch(const BaseAction& action)
{
    GameLogicLock lock(game_logic_mutex());
    auto list = handlers_.find(action.id);
    if (list == handlers_.end())
        return;
    struct Depth {
        ActionDispatcher& d;
        explicit Depth(ActionDispatcher& d) : d(d) { ++d.depth_; }
        ~Depth()
        {
            if (--d.depth_ == 0)
                d.sweep();
        }
    } depth(*this);
    Handlers& handlers = list->second;
    auto it = handlers.begin();
    while (it != handlers.end() && !it->connected)
        ++it;
    while (it != handlers.end()) {
        if (!it->handler)
            throw std::bad_function_call();
        it->handler(action);
        ++it;
        while (it != handlers.end() && !it->connected)
            ++it;
    }
}

size_t ActionDispatcher::handler_count(ActionId id) const
{
    GameLogicLock lock(game_logic_mutex());
    auto list = handlers_.find(id);
    if (list == handlers_.end())
        return 0;
    size_t count = 0;
    for (const Entry& entry : list->second)
        count += entry.connected ? 1 : 0;
    return count;
}

bool ActionDispatcher::has_entry(ActionId id) const
{
    GameLogicLock lock(game_logic_mutex());
    return handlers_.count(id) != 0;
}

PacketActionRegistrator::~PacketActionRegistrator()
{
    while (!connections_.empty()) {
        dispatcher_->disconnect(connections_.back());
        connections_.pop_back();
    }
}

void PacketActionRegistrator::add(ActionId id, ActionHandler handler)
{
    connections_.push_back(dispatcher_->connect(id, std::move(handler)));
}

namespace actions {
const ActionId& attach_game()
{
    static const ActionId id("attach_game");
    return id;
}
const ActionId& detach_game()
{
    static const ActionId id("detach_game");
    return id;
}
const ActionId& save_game()
{
    static const ActionId id("save_game");
    return id;
}
const ActionId& load_game()
{
    static const ActionId id("load_game");
    return id;
}
const ActionId& add_renderable()
{
    static const ActionId id("add_renderable");
    return id;
}
const ActionId& set_cursor()
{
    static const ActionId id("set_cursor");
    return id;
}
} // namespace actions

} // namespace tovak::popcap_game::logic

namespace tovak::popcap_game {

namespace kr_engine {

void EventConnections::connect(const std::shared_ptr<BaseRenderable>& renderable, int layer, int order,
                               const std::string& group)
{
    dispatcher_->dispatch(logic::AddRenderableAction(renderable, layer, order));
    groups_[group].push_back(renderable);
}

void EventConnections::disconnect_all()
{
    for (auto& [name, list] : groups_)
        for (auto& renderable : list)
            if (renderable)
                renderable->kill();
    groups_.clear();
}

void EventConnections::remove_expired()
{
    for (auto group = groups_.begin(); group != groups_.end();) {
        auto& list = group->second;
        std::erase_if(list, [](const std::shared_ptr<BaseRenderable>& r) { return !r || r->is_dead(); });
        group = list.empty() ? groups_.erase(group) : std::next(group);
    }
}

void EventConnections::renderables(Renderables& out) const
{
    out.clear();
    for (const auto& [name, list] : groups_)
        out.insert(out.end(), list.begin(), list.end());
}

} // namespace kr_engine

} // namespace tovak::popcap_game
