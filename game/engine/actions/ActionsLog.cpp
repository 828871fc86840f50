/*
 * Keeps the current actions log, a registry of action records by path, and the listener that
 * carries a changed property into the registered record and the entry's display style. Its second
 * half keeps a queue for work that belongs on the main thread and uses it to copy blink settings
 * from an action entry to a scene object. Work handed over by another thread waits until
 * run_main_thread_tasks is called.
 */
#include "game/engine/actions/ActionsLog.h"

#include "game/engine/actions/ActionLists.h"
#include "game/engine/util/Lookups.h"

#include "properties/Property.h"
#include "properties/PropertyWndStyleHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"

#include <functional>
#include <thread>
#include <vector>

namespace tovak::popcap_game::kr_engine {

namespace {

std::shared_ptr<BaseActionsLog>& current_log()
{
    static std::shared_ptr<BaseActionsLog> log;
    return log;
}

std::unique_ptr<ReadActionsRegistry>& registry()
{
    static std::unique_ptr<ReadActionsRegistry> r;
    return r;
}

} // namespace

BaseActionsLog* actions_log() { return current_log().get(); }
void set_actions_log(std::shared_ptr<BaseActionsLog> log) { current_log() = std::move(log); }
void reset_actions_log() { current_log().reset(); }

ReadActionsRegistry* ReadActionsRegistry::instance() { return registry().get(); }
void ReadActionsRegistry::make() { registry() = std::make_unique<ReadActionsRegistry>(); }
void ReadActionsRegistry::destroy() { registry().reset(); }

std::shared_ptr<NamedProperties> ReadActionsRegistry::find(const std::string& path) const
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    auto it = records_.find(path);
    return it == records_.end() ? nullptr : it->second;
}

void ReadActionsRegistry::store(const std::string& path, const std::shared_ptr<NamedProperties>& record)
{
    if (!record)
        return;
    std::lock_guard<std::recursive_mutex> hold(lock_);
    std::shared_ptr<NamedProperties>& slot = records_[path];
    // The first record stored for a path stays the one in the map; a later one is copied into it
    // instead of replacing it, so pointers handed out earlier show the new values. Storing the
    // same object again changes nothing.
    if (!slot)
        slot = record;
    else if (slot != record)
        *slot = NamedProperties(*record);
}

void ReadActionsRegistry::read_level(const std::string& manager_id)
{
    {
        // Marks the id as read under the lock and lets a second call with it return at once. The
        // lock is given up before the nodes are read.
        std::lock_guard<std::recursive_mutex> hold(lock_);
        if (!read_ids_.insert(manager_id).second)
            return;
    }
    popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
    properties::PropertyManager* manager = selecter ? selecter->manager(manager_id) : nullptr;
    if (!manager)
        return;
    for (const properties::PropertyManager::NodePtr& node : manager->nodes()) {
        const std::string path = node->path().str();
        if (path.find("dialogs") != std::string::npos)
            continue;
        const properties::Properties::PropertyPtr actions = node->find_property("actions");
        if (!actions)
            continue;
        // The list is dropped after each node; the reading is done for its effects, not for the
        // result.
        ActionList list;
        read_actions(actions->value().str(), path, manager_id, list);
    }
}

size_t ReadActionsRegistry::size() const
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return records_.size();
}

KRPropertyEventsListener& KRPropertyEventsListener::instance()
{
    static KRPropertyEventsListener listener;
    return listener;
}

KRPropertyEventsListener& property_events_listener() { return KRPropertyEventsListener::instance(); }

void KRPropertyEventsListener::on_property_changed(properties::Property& attribute)
{
    const BasicStrDup path = attribute.node_path();
    const BasicStrDup name = attribute.name();
    const BasicStrDup value = attribute.value();
    if (name.str() == "active")
        if (properties::PropertyWndStyleHolder* styles = properties::PropertyWndStyleHolder::instance()) {
            properties::PropertyWndStyle style;
            if (const properties::PropertyWndStyle* stored = styles->style(path))
                style = *stored;
            // Only the inactive mark changes; the rest of a stored style is carried over. Any
            // value but the exact "true" marks the entry inactive.
            style.set_inactive(value.str() != "true");
            styles->set_style(path, style);
        }
    // Acts only when a registry exists and holds a record for the node. The property's text goes
    // in as it stands, without the rewriting by kind that read_key does.
    if (ReadActionsRegistry* registry = ReadActionsRegistry::instance())
        if (const std::shared_ptr<NamedProperties> record = registry->find(path.str()))
            record->set_text(name, value.str());
}

} // namespace tovak::popcap_game::kr_engine

namespace tovak::popcap_game::kr_engine {

namespace {

struct MainThread {
    std::mutex lock;
    // Until set_main_thread is called, the thread that first reaches main_thread() counts as the
    // main one.
    std::thread::id id = std::this_thread::get_id();
    std::vector<std::function<void()>> tasks;
};

MainThread& main_thread()
{
    static MainThread m;
    return m;
}

void run_on_main_thread(std::function<void()> task)
{
    MainThread& m = main_thread();
    {
        std::lock_guard<std::mutex> hold(m.lock);
        if (std::this_thread::get_id() != m.id) {
            m.tasks.push_back(std::move(task));
            return;
        }
    }
    // Runs outside the lock: a task that calls on_main_thread or hands over more work would
    // otherwise block on the same mutex.
    task();
}

void link_flag(const properties::Properties& node, const char* name)
{
    if (const properties::Properties::PropertyPtr attribute = node.find_property(name))
        attribute->set_link_flag(true);
}

void copy_blink_settings(const std::string& entry_path, const std::string& manager_id, const std::string& object)
{
    popcap::PopCapPropertyHolder entry(entry_path, manager_id);
    const properties::Properties* node = entry.properties();
    // An entry without "blink_name" is left alone altogether: nothing is copied and no link flag
    // is set.
    if (!node || !node->find_property("blink_name"))
        return;
    std::optional<ActionScene::ObjectNode> target;
    if (const std::shared_ptr<ActionScene> scene = current_scene())
        target = scene->object_node(object);
    std::unique_ptr<popcap::PopCapPropertyHolder> blink;
    if (target)
        blink = std::make_unique<popcap::PopCapPropertyHolder>(target->path + "/blink", target->manager_id);
    for (const char* key : {"blink_type", "offset", "area_dim"}) {
        const properties::Properties::PropertyPtr attribute = node->find_property(key);
        if (!attribute)
            continue;
        if (blink && blink->properties()) {
            const std::string text = attribute->value().str();
            if (std::string(key) == "blink_type")
                blink->value(key, text);
            else
                blink->dimensions_value(key, entry.dimensions_value(key, math::Dimensions2<int>(0, 0)));
        }
        // Set even when no target object was found, so the link does not depend on the copying.
        attribute->set_link_flag(true);
    }
    link_flag(*node, "blink_delay_min");
    link_flag(*node, "blink_delay_max");
    link_flag(*node, "blink_name");
}

} // namespace

void set_main_thread()
{
    std::lock_guard<std::mutex> hold(main_thread().lock);
    main_thread().id = std::this_thread::get_id();
}

bool on_main_thread()
{
    std::lock_guard<std::mutex> hold(main_thread().lock);
    return std::this_thread::get_id() == main_thread().id;
}

void run_main_thread_tasks()
{
    // The queue is swapped out under the lock and run without it. A task queued meanwhile waits
    // for the next call.
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> hold(main_thread().lock);
        tasks.swap(main_thread().tasks);
    }
    for (const std::function<void()>& task : tasks)
        task();
}

void copy_blink_settings_to_object(const std::string& entry_path, const std::string& manager_id,
                                   const std::string& object_name)
{
    // The strings are captured by value because the task may run after this call has returned.
    run_on_main_thread(
        [entry_path, manager_id, object_name] { copy_blink_settings(entry_path, manager_id, object_name); });
}

} // namespace tovak::popcap_game::kr_engine
