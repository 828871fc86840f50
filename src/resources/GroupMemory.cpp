// The memory limit, measured once, and the unloading of resources nobody holds while the process is
// over it.
#include "resources/GroupResourceManager.h"

#include "resources/resources_local.h"

#include "tovak/LogChannel.h"

#include <algorithm>

namespace tovak::resources {

using detail::mib;

namespace {

constexpr uint64_t probe_block = 50 * mib;
constexpr uint64_t limit_ceiling = 800 * mib;
constexpr uint64_t system_reserve = 200 * mib;
constexpr uint64_t commit_reserve = 100 * mib;

uint64_t saturating_sub(uint64_t a, uint64_t b) { return a > b ? a - b : 0; }

// An unset query and one without an answer look the same to the caller, which picks its own
// default.
std::optional<uint64_t> ask(const MemoryMeter::Query& query) { return query ? query() : std::nullopt; }

} // namespace

GroupResourceManager::GroupResourceManager(MemoryMeter meter) : meter_(std::move(meter))
{
    const uint64_t total = ask(meter_.total_physical).value_or(0);
    // A machine below the reserve (or one that cannot be asked) gets the ceiling, as does any
    // machine with more than the ceiling to spare.
    const uint64_t cap =
        total < system_reserve || total - system_reserve > limit_ceiling ? limit_ceiling : total - system_reserve;
    // One block more than the cap holds, as one is taken off again for the limit. With 900 MiB in
    // the machine the cap is 700, 15 blocks make 750, and without a probe the limit is 700 and the
    // low mark 650.
    const uint32_t blocks = static_cast<uint32_t>(cap / probe_block) + 1;
    const uint64_t granted = meter_.probe ? meter_.probe(blocks, probe_block) : blocks * probe_block;
    // Less than two granted blocks leaves nothing to spare: the limit is 0 rather than a wrapped value.
    limit_.store(saturating_sub(granted, probe_block));
    low_water_.store(saturating_sub(granted, 2 * probe_block));

    if (auto s = logs::info().stream())
        s << "total memory: " << total << std::endl;
    if (auto s = logs::info().stream())
        s << "grm memory limit: " << limit_.load() << std::endl;
}

bool GroupResourceManager::over_limit() const
{
    if (force_unload_.load())
        return true;
    // What cannot be measured counts as under the limit, so that loading never stalls on it.
    if (const auto used = ask(meter_.process_private); used && *used > limit_.load())
        return true;
    if (const auto free = ask(meter_.available_commit); free && *free < commit_reserve)
        return true;
    return false;
}

// The low mark lies below the limit, so a pass that has started goes on past the limit and the
// next small load does not start another. When forced this stays false, so the walk goes through
// all candidates.
bool GroupResourceManager::under_low_water() const
{
    if (force_unload_.load())
        return false;
    // Unknown usage counts as 0 here, which lets the walk end early instead of unloading
    // everything.
    const uint64_t used = ask(meter_.process_private).value_or(0);
    const auto free = ask(meter_.available_commit);
    return used < low_water_.load() && (!free || *free > commit_reserve);
}

GroupResourceManager::Order GroupResourceManager::unload_pass()
{
    std::lock_guard lock(unloader_mutex_);
    return unload_pass_locked();
}

// The caller holds unloader_mutex_, which guards candidates_. The result is the order of the last
// candidate unloaded, the highest one as the walk goes upwards, or {0, 0} when nothing went.
GroupResourceManager::Order GroupResourceManager::unload_pass_locked()
{
    Order result{0, 0};
    if (!over_limit())
        return result;

    const int32_t counter = request_counter_.load();
    if (counter != unloader_last_seen_.load() && suspend_counter_.load() == 0) {
        unloader_last_seen_.store(counter);
        Requests requests;
        {
            std::shared_lock lock(requests_mutex_);
            requests = requests_;
        }
        candidates_.clear();
        KeySet handled;
        const GroupPtr not_load = not_load_group();
        std::vector<Request> fulfilled;
        for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
            bool any_loaded = false;
            for (const ResourceDesc& d : it->group->resources()) {
                if (it->group->is_ignored(d.key) || !handled.insert(d.key).second)
                    continue;
                // The highest request naming a key places it, so a resource shared by requests of
                // priority 5 and 0 is ranked at 5.
                candidates_.push_back(UnloadCandidate{it->priority, it->sequence, d.key});
                any_loaded = any_loaded || is_loaded(d.key);
            }
            // An unload request is done when none of the members it ranks is loaded. The not-load
            // group keeps its request, because load() goes on adding members to it.
            if (it->priority == 0 && !any_loaded && it->group != not_load)
                fulfilled.push_back(*it);
        }
        // Built from the highest request down; the walk goes from the lowest up.
        std::reverse(candidates_.begin(), candidates_.end());
        if (!fulfilled.empty()) {
            std::unique_lock lock(requests_mutex_);
            for (const Request& r : fulfilled) {
                // The lock was open meanwhile. A group requested anew has another order and is not
                // found here, so its new request survives.
                auto it = requests_.find(r);
                if (it != requests_.end() && it->group == r.group)
                    requests_.erase(it);
            }
        }
    }

    // Candidates older than the requests could include something just asked for, so unloading is
    // left to a later pass. A suspension that held off the rebuild ends here too.
    if (unloader_last_seen_.load() != request_counter_.load())
        return result;
    for (const UnloadCandidate& c : candidates_) {
        if (!is_loaded(c.key))
            continue;
        if (unload_resource(c.key) == 0)
            continue;
        // Otherwise jobs ranked no higher than what was just unloaded would fill the memory again.
        if (c.priority != 0)
            drop_planned_jobs({c.priority, c.sequence});
        result = {c.priority, c.sequence};
        if (under_low_water())
            break;
    }
    return result;
}

uint32_t GroupResourceManager::unload_resource(const BasicStrDup& key)
{
    uint32_t freed = 0;
    std::shared_ptr<Resource> released; // dies after the lock is let go
    {
        std::unique_lock lock(loaded_mutex_);
        auto it = loaded_.find(key);
        // A count of 1 is the table's own reference. With the lock held exclusively find_loaded()
        // cannot hand out another before the erase.
        if (it == loaded_.end() || it->second.use_count() != 1 || it->second->is_in_use())
            return 0;
        freed = it->second->memory_size();
        released = std::move(it->second);
        loaded_.erase(it);
    }
    released.reset();
    if (GroupPtr not_load = not_load_group())
        not_load->remove_resource(key);
    // Has to follow released.reset(): references the resource held to its parts would keep their
    // counts above 1. A part still held elsewhere fails the same test and stays.
    for (const BasicStrDup& dep : dependencies_of(key))
        freed += unload_resource(dep);
    return freed;
}

void GroupResourceManager::drop_planned_jobs(Order order)
{
    std::unique_lock lock(planned_mutex_);
    auto at_or_below = [&](const LoadJob& j) { return Order{j.priority, j.sequence} <= order; };
    // plan() fills the list from highest to lowest, so if the front is low enough, so is the rest.
    // Of jobs (5,9), (3,4) and (2,7), an order of (3,4) leaves (5,9).
    if (!planned_.empty() && at_or_below(planned_.front())) {
        planned_.clear();
        return;
    }
    while (!planned_.empty() && at_or_below(planned_.back()))
        planned_.pop_back();
}

void GroupResourceManager::free_memory_now()
{
    std::lock_guard lock(unloader_mutex_);
    const uint64_t limit = limit_.load();
    const uint64_t low = low_water_.load();
    limit_.store(0);
    low_water_.store(0);
    // Loaders asking over_limit() meanwhile take no planned jobs, and the mutex keeps the
    // planner's own pass out until the limits are back.
    force_unload_.store(true);
    // Makes the pass build its candidates anew instead of walking an older list.
    unloader_last_seen_.store(-1);
    unload_pass_locked();
    force_unload_.store(false);
    limit_.store(limit);
    low_water_.store(low);
}

} // namespace tovak::resources
