/*
 * Delivers action records synchronously to the handlers connected for their id, with one recursive
 * mutex held while they run. The dispatcher keeps a handler list per id and a map from connection
 * number to list position; a disconnect during a dispatch only flags the entry, and the end of the
 * outermost dispatch erases it. Registrators undo their connections on destruction, while
 * renderable groups send renderables out by dispatch and kill them later.
 */
#include "game/logic/Actions.h"

#include "game/logic/Lock.h"

#include "tovak/NameIdRegistry.h"

namespace tovak::popcap_game::logic {

// Recursive because locked methods nest: a handler called by dispatch may connect, disconnect or
// dispatch again on the same thread, where a plain mutex would deadlock.
std::recursive_mutex& game_logic_mutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

ActionId::ActionId() : id_(intern_name_id("")) {}
ActionId::ActionId(const char* name) : id_(intern_name_id(name)) {}
ActionId::ActionId(const std::string& name) : id_(intern_name_id(name)) {}
const std::string& ActionId::name() const { return name_of_id(id_); }

ActionDispatcher::~ActionDispatcher()
{
    // Under the lock, so that a registrator on another thread sees the dispatcher alive or gone.
    GameLogicLock lock(game_logic_mutex());
    lifetime_.reset();
}

int ActionDispatcher::connect(ActionId id, ActionHandler handler)
{
    GameLogicLock lock(game_logic_mutex());
    const int connection = next_connection_++;
    Handlers& list = handlers_[id];
    // A std::list iterator stays valid while other entries come and go, so the connection record
    // can point straight at its entry.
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
    // Copied, since the erase below destroys the record in the map. With the number gone, a second
    // disconnect of it does nothing.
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

// Needs the lock held and no walk in progress, because it frees the entry at once. Dropping an
// emptied list makes has_entry false again.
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
    // Counts this dispatch out even when a handler throws. Declared after the lock, it is
    // destroyed first, so the sweep still runs locked. A nested dispatch goes from 2 to 1 and
    // leaves flagged entries to the outer one.
    struct Depth {
        ActionDispatcher& d;
        explicit Depth(ActionDispatcher& d) : d(d) { ++d.depth_; }
        ~Depth()
        {
            if (--d.depth_ == 0)
                d.sweep();
        }
    } depth(*this);
    // This reference holds through the walk: while depth_ is above 0, disconnect erases no list,
    // whatever its id.
    Handlers& handlers = list->second;
    auto it = handlers.begin();
    while (it != handlers.end() && !it->connected)
        ++it;
    while (it != handlers.end()) {
        if (!it->handler)
            throw std::bad_function_call();
        it->handler(action);
        // Stepping after the call takes in the handler's changes. With handlers A, B, C, if A
        // disconnects B and connects D to the same id, the walk runs A, C, D.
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

// Flagged entries count here until the sweep: if an id's sole handler disconnects itself during a
// dispatch, handler_count gives 0 while this gives true.
bool ActionDispatcher::has_entry(ActionId id) const
{
    GameLogicLock lock(game_logic_mutex());
    return handlers_.count(id) != 0;
}

// A null dispatcher leaves an empty weak pointer, which reads as expired, so add and the
// destructor then do nothing.
PacketActionRegistrator::PacketActionRegistrator(ActionDispatcher* dispatcher)
    : dispatcher_(dispatcher), dispatcher_lifetime_(dispatcher ? dispatcher->lifetime() : std::weak_ptr<const void>())
{}

PacketActionRegistrator::~PacketActionRegistrator()
{
    // The dispatcher's destructor needs this same mutex to expire its lifetime, so once the check
    // passes the raw pointer stays good through the loop.
    GameLogicLock lock(game_logic_mutex());
    if (dispatcher_lifetime_.expired())
        return; // the dispatcher went first, and its handlers with it
    while (!connections_.empty()) {
        dispatcher_->disconnect(connections_.back());
        connections_.pop_back();
    }
}

void PacketActionRegistrator::add(ActionId id, ActionHandler handler)
{
    GameLogicLock lock(game_logic_mutex());
    if (dispatcher_lifetime_.expired())
        return;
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
const ActionId& custom_action()
{
    static const ActionId id("custom_action");
    return id;
}
const ActionId& attach_control()
{
    static const ActionId id("attach_control");
    return id;
}
const ActionId& set_sub_layer_min_priority()
{
    static const ActionId id("set_sub_layer_min_priority");
    return id;
}
const ActionId& push_clip_rect()
{
    static const ActionId id("push_clip_rect");
    return id;
}
const ActionId& pop_clip_rect()
{
    static const ActionId id("pop_clip_rect");
    return id;
}
const ActionId& add_zoom_block()
{
    static const ActionId id("add_zoom_block");
    return id;
}
const ActionId& remove_zoom_block()
{
    static const ActionId id("remove_zoom_block");
    return id;
}
} // namespace actions

CustomActionEvent::CustomActionEvent(NamedProperties properties)
    : BaseAction(actions::custom_action()), properties(std::move(properties))
{}

} // namespace tovak::popcap_game::logic

namespace tovak::popcap_game {

AttachControlAction::AttachControlAction(popcap::Control* control, int host, int order)
    : BaseAction(logic::actions::attach_control()), control(control), host(host), order(order)
{}

namespace kr_engine {

RenderableAction::RenderableAction(std::shared_ptr<BaseRenderable> renderable, int render_set, int layer)
    : BaseAction(logic::actions::add_renderable()), renderable(std::move(renderable)), render_set(render_set),
      layer(layer)
{}

SubLayerMinPriorityAction::SubLayerMinPriorityAction(int render_set, int layer, int32_t priority)
    : BaseAction(logic::actions::set_sub_layer_min_priority()), render_set(render_set), layer(layer), priority(priority)
{}

PushClipRectAction::PushClipRectAction(int render_set, int layer, int32_t left, int32_t top, int32_t right,
                                       int32_t bottom, int32_t min_deep_level, int32_t max_deep_level, bool transform)
    : BaseAction(logic::actions::push_clip_rect()), render_set(render_set), layer(layer), left(left), top(top),
      right(right), bottom(bottom), min_deep_level(min_deep_level), max_deep_level(max_deep_level), transform(transform)
{}

PopClipRectAction::PopClipRectAction(int render_set, int layer)
    : BaseAction(logic::actions::pop_clip_rect()), render_set(render_set), layer(layer)
{}

AddZoomBlockAction::AddZoomBlockAction(std::string name, const math::Box2<float>& source,
                                       const math::Box2<float>& target, int render_set, int layer,
                                       int32_t min_deep_level, int32_t max_deep_level)
    : BaseAction(logic::actions::add_zoom_block()), name(std::move(name)), source(source), target(target),
      render_set(render_set), layer(layer), min_deep_level(min_deep_level), max_deep_level(max_deep_level)
{}

RemoveZoomBlockAction::RemoveZoomBlockAction(std::string name, int render_set, int layer)
    : BaseAction(logic::actions::remove_zoom_block()), name(std::move(name)), render_set(render_set), layer(layer)
{}

// The renderable is recorded only after the dispatch returns, so if a handler throws, the group
// does not keep it. The dispatcher must still be alive here; the other methods do not use it.
void EventConnections::connect(const std::shared_ptr<BaseRenderable>& renderable, int render_set, int layer,
                               const std::string& group)
{
    dispatcher_->dispatch(RenderableAction(renderable, render_set, layer));
    groups_[group].push_back(renderable);
}

void EventConnections::disconnect_all()
{
    // Killing comes before the references are dropped, since another holder may keep a renderable
    // alive after the groups let go.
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
        // Erasing yields the next group, so the loop header has no increment. A group of two with
        // one dead keeps the other; when that dies too, the group goes.
        group = list.empty() ? groups_.erase(group) : std::next(group);
    }
}

// Replaces the content of out, with groups in name order and each group in connection order. Null
// entries and dead ones not yet removed are included.
void EventConnections::renderables(Renderables& out) const
{
    out.clear();
    for (const auto& [name, list] : groups_)
        out.insert(out.end(), list.begin(), list.end());
}

} // namespace kr_engine

} // namespace tovak::popcap_game
