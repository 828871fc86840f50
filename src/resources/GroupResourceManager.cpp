// Groups, requests, the current-group stack, waits and the recording of loads into groups.
#include "resources/GroupResourceManager.h"

#include "resources/resources_local.h"

namespace tovak::resources {

// Orders by priority, then sequence, so (0,12) comes before (3,2) and that before (3,7). The name
// breaks ties; without it the set would drop a second group with the same order.
bool GroupResourceManager::RequestLess::operator()(const Request& a, const Request& b) const
{
    if (a.priority != b.priority)
        return a.priority < b.priority;
    if (a.sequence != b.sequence)
        return a.sequence < b.sequence;
    const BasicStrDup an = a.group ? a.group->name() : BasicStrDup();
    const BasicStrDup bn = b.group ? b.group->name() : BasicStrDup();
    return BasicStrDup::less(an, bn);
}

GroupResourceManager::GroupPtr GroupResourceManager::get_group(const BasicStrDup& name)
{
    {
        std::shared_lock lock(groups_mutex_);
        auto it = groups_.find(name);
        if (it != groups_.end())
            return it->second;
    }
    // Another thread may have made the group between the two locks, so the slot is tested again.
    // The result is never null, unlike that of find_group().
    std::unique_lock lock(groups_mutex_);
    GroupPtr& slot = groups_[name];
    if (!slot)
        slot = std::make_shared<Group>(name);
    return slot;
}

GroupResourceManager::GroupPtr GroupResourceManager::find_group(const BasicStrDup& name) const
{
    std::shared_lock lock(groups_mutex_);
    auto it = groups_.find(name);
    return it == groups_.end() ? nullptr : it->second;
}

void GroupResourceManager::publish_group(const Group& group) { get_group(group.name())->assign(group); }

void GroupResourceManager::merge_group(const Group& group)
{
    const GroupPtr target = get_group(group.name());
    if (target.get() == &group)
        return;
    // A copy taken once before the walk; add_resource() still has the last word, so
    // note_new_member() runs for real additions alone.
    const Group::Resources held = target->resources();
    for (const ResourceDesc& d : group.resources())
        if (held.count(d) == 0 && !is_excluded(d.key) && target->add_resource(d.type, d.path, d.options))
            note_new_member();
}

// The stack keeps the pushing thread with the group, because load() records into the current group
// for that thread alone.
void GroupResourceManager::push_group(const BasicStrDup& name)
{
    GroupPtr group = get_group(name);
    std::lock_guard lock(current_mutex_);
    group_stack_.emplace_back(group, std::this_thread::get_id());
    current_group_ = group;
    current_thread_ = std::this_thread::get_id();
}

// Brings back the group below together with the thread that pushed it. Popping an empty stack is
// harmless and leaves no current group.
void GroupResourceManager::pop_group()
{
    std::lock_guard lock(current_mutex_);
    if (!group_stack_.empty())
        group_stack_.pop_back();
    if (group_stack_.empty()) {
        current_group_.reset();
        current_thread_ = {};
    } else {
        current_group_ = group_stack_.back().first;
        current_thread_ = group_stack_.back().second;
    }
}

GroupResourceManager::GroupPtr GroupResourceManager::current_group() const
{
    std::lock_guard lock(current_mutex_);
    return current_group_;
}

GroupResourceManager::GroupPtr GroupResourceManager::not_load_group() const
{
    std::lock_guard lock(current_mutex_);
    return not_load_;
}

// A group has one request at a time: a new one replaces the old, so asking again with priority 0
// turns a load into an unload. A sequence of 0 draws the next number, which ranks the request
// above earlier ones of equal priority.
void GroupResourceManager::request(const BasicStrDup& name, int32_t priority, int32_t sequence)
{
    if (sequence == 0)
        sequence = sequence_counter_.fetch_add(1);
    GroupPtr group = get_group(name);
    if (auto s = detail::grm_log().stream())
        s << (priority != 0 ? "load: " : "unload: ") << name.c_str() << ", " << group->resource_count()
          << ", Priority:" << priority << ", " << sequence << std::endl;

    std::unique_lock lock(requests_mutex_);
    // The set is sorted by order, not by name, so finding the group's old request takes a walk.
    for (auto it = requests_.begin(); it != requests_.end(); ++it) {
        if (it->group->name() != name)
            continue;
        // Nothing changed, so the counter stays as it is and neither the planner nor the unload
        // pass rebuilds its list.
        if (it->priority == priority && it->sequence == sequence)
            return;
        requests_.erase(it);
        break;
    }
    requests_.insert(Request{priority, sequence, group});
    ++request_counter_;
    lock.unlock();
    // The planner sleeps between passes; a new request is worth waking it for.
    wake_loaders();
}

std::optional<GroupResourceManager::Order> GroupResourceManager::request_of(const BasicStrDup& name) const
{
    std::shared_lock lock(requests_mutex_);
    for (const Request& r : requests_)
        if (r.group && r.group->name() == name)
            return r.order();
    return std::nullopt;
}

// Only collects the group; its jobs are queued by flush_waits(). Until that runs the wait counts
// as open. Naming a group twice is harmless, as the flush takes each key once.
void GroupResourceManager::wait_for(const BasicStrDup& name)
{
    GroupPtr group = get_group(name);
    if (auto s = detail::grm_log().stream())
        s << "wait: " << name.c_str() << ", " << group->resource_count() << std::endl;
    std::unique_lock lock(wait_mutex_);
    wait_list_.push_back(group);
}

// False for an unknown group, true for one without members. Ignored members do not count, as
// plan() never loads them for this group.
bool GroupResourceManager::is_group_loaded(const BasicStrDup& name) const
{
    GroupPtr group = find_group(name);
    if (!group)
        return false;
    for (const ResourceDesc& d : group->resources())
        if (!group->is_ignored(d.key) && !is_loaded(d.key))
            return false;
    return true;
}

// Affects what is recorded from now on; members already in a group stay, and the resource itself
// can still be loaded.
void GroupResourceManager::exclude(const BasicStrDup& type, const BasicStrDup& path, const BasicStrDup& options)
{
    const BasicStrDup key = ResourceDesc::make_key(type, path, options);
    std::unique_lock lock(excluded_mutex_);
    excluded_.insert(key);
}

bool GroupResourceManager::is_excluded(const BasicStrDup& key) const
{
    std::shared_lock lock(excluded_mutex_);
    return excluded_.count(key) != 0;
}

// Matches the start of the path, so an empty text matches every member. Each group appears once,
// with the last of its matching members. The group pointers are copied first, so the table is not
// locked during the walk.
std::map<std::string, ResourceDesc> GroupResourceManager::groups_using_path(const std::string& text) const
{
    std::vector<GroupPtr> groups;
    {
        std::shared_lock lock(groups_mutex_);
        for (const auto& [name, group] : groups_)
            groups.push_back(group);
    }
    std::map<std::string, ResourceDesc> out;
    for (const GroupPtr& group : groups)
        for (const ResourceDesc& d : group->resources())
            if (std::string_view(d.path.c_str()).starts_with(text))
                out[group->name().str()] = d;
    return out;
}

// Records the load before making it, so a resource that is already loaded is still noted in the
// group or as a dependency.
std::shared_ptr<Resource> GroupResourceManager::load(const BasicStrDup& type, const std::string& path,
                                                     const std::string& options)
{
    const ResourceDesc desc(type, BasicStrDup(path), BasicStrDup(options));
    ThreadRecord& record = thread_record();
    // A load inside another belongs to the outer resource, not to the current group: if A loads B,
    // B goes into the dependencies of A and is_dependency(B) becomes true.
    if (*record.current_key.c_str() != 0) {
        {
            std::unique_lock lock(dependents_mutex_);
            dependents_.insert(desc.key);
        }
        std::unique_lock lock(dependencies_mutex_);
        dependencies_[record.current_key].insert(desc.key);
    } else {
        GroupPtr group;
        std::thread::id group_thread;
        {
            std::lock_guard lock(current_mutex_);
            group = current_group_;
            group_thread = current_thread_;
        }
        // Loads on other threads must not land in a group that happens to be current, so the
        // pushing thread has to match.
        if (group && group_thread == std::this_thread::get_id() && !group->is_manual() && *group->name().c_str() != 0 &&
            !is_excluded(desc.key)) {
            if (group->add_resource(desc.type, desc.path, desc.options))
                note_new_member();
        }
    }
    // Dependencies and excluded keys are added here too. This group's standing request of priority
    // 0 lets the unload pass find resources that no other group names; unload_resource() takes
    // them out again.
    if (GroupPtr not_load = not_load_group())
        if (not_load->add_resource(desc.type, desc.path, desc.options))
            note_new_member();
    return load_resource(desc);
}

} // namespace tovak::resources
