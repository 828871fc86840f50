// The loaded table, the planning and loading threads, waits, and the start and end of the machinery.
#include "resources/GroupResourceManager.h"

#include "resources/resources_local.h"

#include "tovak/ExceptionText.h"
#include "tovak/FilePlacement.h"
#include "tovak/LogChannel.h"
#include "tovak/Timer.h"
#include "win32/Process.h"
#include "win32/ThreadPriority.h"

#include <chrono>
#include <typeinfo>

namespace tovak::resources {

namespace {

// An empty current_key stands for a thread with no load under way, so this test tells an outermost
// load from one nested in another.
bool has_text(const BasicStrDup& s) { return *s.c_str() != 0; }

bool below(GroupResourceManager::Order a, GroupResourceManager::Order b) { return a < b; }

// A request, a wait and new planned jobs wake the planner; between them it rests this long, so that
// a game at rest costs a few looks at the memory figures a second. The loading threads rest until
// they are woken.
constexpr auto planner_rest = std::chrono::milliseconds(250);

} // namespace

// An earlier release_all() does no harm: the joinable() checks and emptied tables leave this
// second run nothing to stop.
GroupResourceManager::~GroupResourceManager() { release_all(); }

// --- thread records ----------------------------------------------------------------------------

GroupResourceManager::ThreadRecord& GroupResourceManager::thread_record()
{
    const std::thread::id id = std::this_thread::get_id();
    {
        std::shared_lock lock(records_mutex_);
        auto it = records_.find(id);
        if (it != records_.end())
            return *it->second;
    }
    std::unique_lock lock(records_mutex_);
    // The lock was let go between the look-up and here, but a thread adds a record under its own
    // id alone, so nobody else can have filled the slot. Records are held by pointer, so the
    // returned reference stays good when the table changes.
    auto& slot = records_[id];
    if (!slot)
        slot = std::make_unique<ThreadRecord>();
    return *slot;
}

// Null for a thread that has not yet asked for its own record. The pointer is used after the lock
// is gone, which relies on records staying in the table once added.
GroupResourceManager::ThreadRecord* GroupResourceManager::find_thread_record(std::thread::id id)
{
    std::shared_lock lock(records_mutex_);
    auto it = records_.find(id);
    return it == records_.end() ? nullptr : it->second.get();
}

// --- start and end -----------------------------------------------------------------------------

void GroupResourceManager::start(const std::string& state_path, const std::string& fallback_path, uint32_t stamp)
{
    // The loading code compares thread ids with this one, so start() has to be called on the
    // thread that is to count as the main one, and the id has to be set before a loader runs.
    main_thread_.store(std::this_thread::get_id());
    loaders_stopped_.store(false);
    stamp_ = stamp;
    state_path_ = state_path;

    if (!state_path.empty() && tovak::file_exists(state_path))
        load_state(state_path);
    bool no_groups;
    {
        std::shared_lock lock(groups_mutex_);
        no_groups = groups_.empty();
    }
    // The fallback is read when the first file was absent or left no groups behind; it is not
    // merged over groups that are already there.
    if (no_groups && !fallback_path.empty() && file_exists(fallback_path))
        load_state(fallback_path);

    // Below the main thread, so that loading beside the frames never takes their processor time.
    planner_ = std::jthread([this](std::stop_token stop) {
        win32::set_current_thread_priority(win32::ThreadPriority::below_normal);
        planner_loop(stop);
    });
    // With thread_count_ at 0 no loader runs, and queued jobs are left to callers of
    // load_one_job().
    for (uint32_t i = 0; i < thread_count_; ++i)
        loaders_.emplace_back([this](std::stop_token stop) {
            win32::set_current_thread_priority(win32::ThreadPriority::below_normal);
            loader_loop(stop);
        });

    // The planner already runs here. Until not_load_ is set below, not_load_group() may return
    // null, which its users have to allow for.
    GroupPtr not_load = get_group(BasicStrDup(not_load_name));
    // Nothing is loaded through this group yet, so members that came with the state are dropped.
    // Being manual keeps load() from recording into it as a current group.
    not_load->clear_resources();
    not_load->set_manual(true);
    {
        std::lock_guard lock(current_mutex_);
        not_load_ = not_load;
    }
    // The unnamed group lies at the bottom of the stack. load() does not record into a current
    // group with an empty name, so loads made before another push_group() are noted in not_load_
    // alone.
    push_group(BasicStrDup());
    // Priority 0 makes plan() pass the group over, while the unload pass still finds its members.
    // Sequence 0 makes request() draw the next number.
    request(BasicStrDup(not_load_name), 0, 0);
}

// Stop is asked of all threads before the first join, so they wind down side by side. A loader
// looks at its stop token between jobs, so a load in progress is waited for. The tables are
// cleared after the joins because the threads use them until then. A planner or loader thread must
// not call this, as it would join itself.
void GroupResourceManager::release_all()
{
    {
        std::lock_guard lock(current_mutex_);
        group_stack_.clear();
    }
    if (planner_.joinable())
        planner_.request_stop();
    for (auto& t : loaders_)
        t.request_stop();
    wake_loaders();
    // Set before the callers are told: wait_until_waiting_done() tests it on waking, and a call
    // made first could find it still false and send the caller back to sleep.
    loaders_stopped_.store(true);
    tell_waiting_callers();
    if (planner_.joinable())
        planner_.join();
    for (auto& t : loaders_)
        if (t.joinable())
            t.join();
    loaders_.clear();
    {
        std::lock_guard lock(current_mutex_);
        current_group_.reset();
        current_thread_ = {};
        not_load_.reset();
    }
    {
        std::unique_lock lock(groups_mutex_);
        groups_.clear();
    }
    {
        std::unique_lock lock(requests_mutex_);
        requests_.clear();
    }
    // Has to come before the swap below, which empties the table this walks.
    report_held_resources();
    KeyMap<std::shared_ptr<Resource>> released;
    {
        std::unique_lock lock(loaded_mutex_);
        released.swap(loaded_);
    }
    // The resources die here, outside the lock, in case their destructors load or unload.
}

void GroupResourceManager::report_held_resources()
{
    std::map<std::string, uint64_t> class_totals;
    std::shared_lock lock(loaded_mutex_);
    for (const auto& [key, resource] : loaded_) {
        if (!resource)
            continue;
        const uint32_t size = resource->memory_size();
        const Resource& r = *resource;
        // Added before the checks below, so dependencies and empty resources count in the class
        // totals although they get no line of their own.
        class_totals[win32::demangle(typeid(r).name())] += size;
        if (is_dependency(key) || resource->is_empty())
            continue;
        if (resource->is_in_use()) {
            if (auto s = detail::resources_log().stream())
                s << resource->path().c_str() << " data still using, size: " << size << std::endl;
        }
        // The table holds one reference and the loop adds none, so a count of 2 means one holder
        // elsewhere.
        if (resource.use_count() > 1) {
            if (auto s = detail::resources_log().stream())
                s << resource->path().c_str() << " ref counter: " << resource.use_count() << ", size: " << size
                  << std::endl;
        }
    }
    for (const auto& [name, total] : class_totals)
        if (auto s = logs::info().stream())
            s << name << ":" << total << std::endl;
}

// --- threads -----------------------------------------------------------------------------------

void GroupResourceManager::wake_loaders()
{
    {
        // The count changes under the mutex, so a thread that has tested it and is about to sleep
        // cannot miss the call. The planner waits on the same condition and wakes as well.
        std::lock_guard lock(wake_mutex_);
        ++wake_generation_;
    }
    wake_.notify_all();
}

void GroupResourceManager::tell_waiting_callers()
{
    // Taken after the change, so a caller between its look and its sleep cannot miss the call.
    {
        std::lock_guard lock(waiting_mutex_);
    }
    waiting_changed_.notify_all();
}

// Each round plans, unloads and rests. The order the unload pass returns is the cutoff for the
// next plan, so requests below the highest one that just lost a resource are not planned straight
// back in. After a pass that freed nothing it is {0, 0}.
void GroupResourceManager::planner_loop(std::stop_token stop)
{
    Order cutoff{1, 0};
    while (!stop.stop_requested()) {
        plan(cutoff);
        cutoff = unload_pass();
        // Planned jobs left while over the memory limit: the loaders look again once a pass, as
        // nothing else tells them that memory was freed.
        bool planned_left;
        {
            std::shared_lock lock(planned_mutex_);
            planned_left = !planned_.empty();
        }
        if (planned_left)
            wake_loaders();
        std::unique_lock lock(wake_mutex_);
        const uint64_t seen = wake_generation_;
        wake_.wait_for(lock, stop, planner_rest, [&] { return wake_generation_ != seen; });
    }
}

void GroupResourceManager::loader_loop(std::stop_token stop)
{
    while (!stop.stop_requested()) {
        std::unique_lock lock(wake_mutex_);
        // Read before looking for work. If a job arrives just after the look found none, the count
        // has moved, say from 4 to 5, and the wait below returns at once instead of sleeping
        // through the call.
        const uint64_t seen = wake_generation_;
        lock.unlock();
        // A job that turned out to be done already is no reason to rest.
        if (take_and_load() != JobOutcome::idle)
            continue;
        ++idle_loader_looks_;
        lock.lock();
        wake_.wait(lock, stop, [&] { return wake_generation_ != seen; });
    }
}

// Rebuilds the planned list from a copy of the requests, highest first. A key named by requests of
// priority 5 and 2 gives one job, at 5. A member the higher group ignores is not marked as
// handled, so the lower group can still plan it.
void GroupResourceManager::plan(Order cutoff)
{
    // Read before the requests are copied: a request arriving in between is at worst planned
    // twice. Read afterwards, the counter could mark as seen a request the copy lacks.
    const int32_t counter = request_counter_.load();
    // An unchanged counter means the plan still stands. A suspended plan leaves without storing
    // the counter, so its requests are picked up once the suspension ends.
    if (counter == planner_last_seen_.load() || suspend_counter_.load() != 0)
        return;
    planner_last_seen_.store(counter);

    Requests requests;
    {
        std::shared_lock lock(requests_mutex_);
        requests = requests_;
    }
    std::deque<LoadJob> jobs;
    KeySet handled;
    for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
        if (it->priority == 0)
            continue;
        // The requests are sorted, so whatever follows on the way down is below the cutoff too.
        if (below(it->order(), cutoff))
            break;
        for (const ResourceDesc& d : it->group->resources()) {
            if (it->group->is_ignored(d.key) || !handled.insert(d.key).second)
                continue;
            // A key may finish loading between these two looks and be planned all the same;
            // take_and_load_job() looks again and skips it.
            if (!is_loaded(d.key) && !is_being_loaded(d.key))
                jobs.push_back(LoadJob{d, it->priority, it->sequence});
        }
    }
    // Taken before the swap, after which jobs holds the old list. The swap replaces the plan as a
    // whole, so jobs of requests that have since changed go with it.
    const bool any = !jobs.empty();
    {
        std::unique_lock lock(planned_mutex_);
        planned_.swap(jobs);
    }
    if (any)
        wake_loaders();
}

// --- loading -----------------------------------------------------------------------------------

bool GroupResourceManager::load_one_job() { return take_and_load() == JobOutcome::loaded; }

// Callers are told after idle and skipped attempts too, because an attempt begins by clearing the
// thread's waited flag, and that may be the change that ends a wait.
GroupResourceManager::JobOutcome GroupResourceManager::take_and_load()
{
    const JobOutcome outcome = take_and_load_job();
    tell_waiting_callers();
    return outcome;
}

// Jobs of waits go first and are taken even over the memory limit; planned jobs have to pass
// over_limit(). The outcome is loaded even when the load itself failed, since the job is used up,
// and skipped when the key was done or in other hands.
GroupResourceManager::JobOutcome GroupResourceManager::take_and_load_job()
{
    ThreadRecord& record = thread_record();
    record.waited.store(false);

    std::optional<LoadJob> job;
    bool waited = false;
    {
        std::unique_lock lock(wait_mutex_);
        if (!wait_jobs_.empty()) {
            job = wait_jobs_.front();
            // The job leaves the queue and the thread gets its mark under one lock, so
            // is_waiting_done() cannot find the queue empty and the job unmarked.
            wait_jobs_.pop_front();
            record.waited.store(true);
            waited = true;
            // Counted as done when the thread is finished with it, not now: the progress must
            // not show a wait full while its last job still loads.
            record.wait_job_open = true;
            record.wait_share = job->wait_share;
            record.wait_generation = job->wait_generation;
        }
    }
    if (!job) {
        bool any;
        {
            std::shared_lock lock(planned_mutex_);
            any = !planned_.empty();
        }
        // The memory is only measured when there is something to take.
        if (any && !over_limit()) {
            std::unique_lock lock(planned_mutex_);
            // The memory was measured without the lock, and another taker may have emptied the
            // list meanwhile.
            if (!planned_.empty()) {
                job = planned_.front();
                planned_.pop_front();
            }
        }
    }
    if (!job)
        return JobOutcome::idle;
    const std::thread::id self = std::this_thread::get_id();
    {
        // The key is claimed under the being-loaded lock, so that two job takers never load it
        // both, and so that the loading thread cannot finish (and clear its flag) between the
        // look-up and the flag being set.
        std::unique_lock lock(being_loaded_mutex_);
        auto it = being_loaded_.find(job->desc.key);
        if (it != being_loaded_.end()) {
            // The wait now hangs on the other thread's load, so the mark goes to its record,
            // unless it is the main thread. This thread's own mark is cleared when it next looks
            // for a job.
            if (waited && it->second != main_thread_.load())
                if (ThreadRecord* other = find_thread_record(it->second))
                    other->waited.store(true);
            lock.unlock();
            finish_wait_job(record);
            return JobOutcome::skipped;
        }
        being_loaded_.emplace(job->desc.key, self);
    }
    // A loader inserts into the loaded table before it lets go of its claim, so a key finished
    // meanwhile is seen here.
    if (is_loaded(job->desc.key)) {
        {
            std::unique_lock lock(being_loaded_mutex_);
            being_loaded_.erase(job->desc.key);
        }
        finish_wait_job(record);
        return JobOutcome::skipped;
    }
    load_resource(job->desc);
    finish_wait_job(record); // when load_resource found the key loaded and left early
    {
        // A direct load may have finished the key first; then load_resource left the claim alone.
        std::unique_lock lock(being_loaded_mutex_);
        auto it = being_loaded_.find(job->desc.key);
        if (it != being_loaded_.end() && it->second == self)
            being_loaded_.erase(it);
    }
    return JobOutcome::loaded;
}

// Returns the loaded resource or makes it on the calling thread; null when that fails. It does not
// wait for another thread busy with the same key: both may make it, and the first to insert wins.
// A failed load leaves no table entry, so a later request can try again.
std::shared_ptr<Resource> GroupResourceManager::load_resource(const ResourceDesc& desc)
{
    if (auto loaded = find_loaded(desc.key))
        return loaded;

    const std::thread::id self = std::this_thread::get_id();
    ThreadRecord& record = thread_record();
    {
        std::unique_lock lock(being_loaded_mutex_);
        // For a queued job this repeats the claim its taker made; a direct call has none yet and
        // makes it here.
        being_loaded_[desc.key] = self;
    }
    if (self == main_thread_.load())
        if (auto s = logs::info().stream())
            s << "Loading on main thread: " << desc.path.c_str() << std::endl;

    // Loads nest: a load() made inside do_load() comes back here on the same thread. The key then
    // goes from empty to A, to B for a part of A, back to A and back to empty, and load() reads it
    // to note B as a dependency of A.
    const BasicStrDup outer = record.current_key;
    record.current_key = desc.key;
    std::shared_ptr<Resource> result;
    try {
        Timer stopwatch;
        std::shared_ptr<Resource> made = do_load(desc.type, desc.path.str(), desc.options.str());
        const uint64_t ms = stopwatch.elapsed_ms();
        if (made) {
            bool inserted;
            {
                std::unique_lock lock(loaded_mutex_);
                // emplace() keeps an entry that is already there, so when two threads made the
                // same resource both return the table's, and the later one is dropped.
                auto [it, fresh] = loaded_.emplace(desc.key, made);
                result = it->second;
                inserted = fresh;
            }
            if (inserted && !ignore_statistics_.load()) {
                // Has to wait until loaded_mutex_ is let go, as dependency_size() takes it again.
                // The parts are in the table by now: 300 bytes of its own and parts of 50 and 20
                // are stored as 370.
                const uint32_t size = dependency_size(desc.key);
                {
                    std::unique_lock lock(known_sizes_mutex_);
                    known_sizes_[desc.key] = size;
                }
                std::unique_lock lock(measured_times_mutex_);
                measured_times_[desc.key] = ms;
            }
        }
    } catch (...) {
        // The exception ends here as a null result, so the steps below run for failed loads as
        // well; otherwise current_key and the claim would stay set.
        result.reset();
        if (auto s = logs::error().stream())
            s << "can't load " << desc.path.c_str() << ": " << current_exception_text() << std::endl;
    }

    record.current_key = outer;
    // A nested load must not close the job, as the outer load it belongs to is still at work.
    if (!has_text(outer))
        finish_wait_job(record); // before the flag goes, so a finished wait shows its full progress
    std::unique_lock lock(being_loaded_mutex_);
    being_loaded_.erase(desc.key);
    if (has_text(outer))
        being_loaded_[outer] = self;
    else
        record.waited.store(false);
    return result;
}

// Adds the job's share to the progress at most once, as the first call closes the job. A job from
// an earlier flush adds nothing: its share of 30 would otherwise show a new wait with a total of
// 50 as more than half done.
void GroupResourceManager::finish_wait_job(ThreadRecord& record)
{
    if (!record.wait_job_open)
        return;
    record.wait_job_open = false;
    std::unique_lock lock(wait_mutex_);
    if (record.wait_generation == wait_generation_)
        wait_done_ += record.wait_share;
}

// --- waits -------------------------------------------------------------------------------------

void GroupResourceManager::flush_waits(WaitEstimate* estimate)
{
    // Jobs left from an earlier flush stay queued under their old generation. They are in neither
    // the new total nor this count, but they do make queued true.
    uint32_t appended = 0;
    bool queued;
    {
        std::unique_lock lock(wait_mutex_);
        wait_total_.store(0);
        wait_done_.store(0);
        ++wait_generation_;
        KeySet handled;
        for (const GroupPtr& group : wait_list_) {
            for (const ResourceDesc& d : group->resources()) {
                if (group->is_ignored(d.key) || !handled.insert(d.key).second)
                    continue;
                if (is_loaded(d.key))
                    continue;
                const uint64_t share = known_load_time(d.key);
                wait_jobs_.push_back(LoadJob{d, wait_priority, 0, share, wait_generation_});
                wait_total_ += share;
                ++appended;
            }
        }
        {
            // The groups are requested as well, so that the unload pass ranks their members by the
            // wait priority.
            SuspendPlanning suspend(*this);
            for (const GroupPtr& group : wait_list_)
                request(group->name(), wait_priority, 0);
        }
        wait_list_.clear();
        queued = !wait_jobs_.empty();
    }
    // Done after wait_mutex_ is let go. A waiting caller holds waiting_mutex_ while it takes
    // wait_mutex_, and tell_waiting_callers() takes waiting_mutex_, so calling it under
    // wait_mutex_ could deadlock.
    if (queued)
        wake_loaders();
    else
        tell_waiting_callers(); // nothing left to load: the waits are over
    if (!estimate)
        return;
    if (queued) {
        estimate->has_jobs = 1;
        // Assumes the loaders share the work evenly: 900 ms over 3 threads gives 300. A thread
        // count of 0 is taken as 1.
        estimate->estimated_ms = wait_total_.load() / (thread_count_ ? thread_count_ : 1);
        estimate->job_count = appended;
    } else {
        *estimate = WaitEstimate{};
    }
}

bool GroupResourceManager::wait_until_waiting_done(std::stop_token stop)
{
    std::unique_lock lock(waiting_mutex_);
    waiting_changed_.wait(lock, stop, [&] {
        ++waiting_looks_;
        return loaders_stopped_.load() || is_waiting_done();
    });
    // The end of the loaders also ends the sleep, so the state is read once more; false means the
    // wait was broken off.
    return !stop.stop_requested() && is_waiting_done();
}

// A group given to wait_for() keeps this false until flush_waits() has run. The queue is read
// before the marks, since a job popped between the two reads is then seen by its mark.
bool GroupResourceManager::is_waiting_done() const
{
    {
        std::shared_lock lock(wait_mutex_);
        if (!wait_list_.empty() || !wait_jobs_.empty())
            return false;
    }
    std::shared_lock lock(records_mutex_);
    for (const auto& [id, record] : records_)
        if (record->waited.load())
            return false;
    return true;
}

float GroupResourceManager::progress() const
{
    const uint64_t total = wait_total_.load();
    // No measured work counts as complete, which also avoids dividing by zero.
    if (total == 0)
        return 1.0f;
    const uint64_t done = wait_done_.load();
    // 30 of 120 gives 0.25. The two values are read apart, so the cap covers a flush that changes
    // them in between.
    return done >= total ? 1.0f : static_cast<float>(done) / static_cast<float>(total);
}

void GroupResourceManager::refresh_resources()
{
    std::vector<std::shared_ptr<Resource>> dropped; // released outside the lock
    {
        std::unique_lock lock(loaded_mutex_);
        for (auto it = loaded_.begin(); it != loaded_.end();) {
            if (it->second->is_empty()) {
                dropped.push_back(std::move(it->second));
                it = loaded_.erase(it);
            } else {
                ++it;
            }
        }
    }
    dropped.clear();
    // refresh() runs without the lock, so it may load. The copy keeps each resource alive and its
    // use count above 1, so the unload pass leaves them alone meanwhile.
    KeyMap<std::shared_ptr<Resource>> copy;
    {
        std::shared_lock lock(loaded_mutex_);
        copy = loaded_;
    }
    ThreadRecord& record = thread_record();
    for (const auto& [key, resource] : copy) {
        // A load() made inside refresh() is thereby noted as a dependency of this key.
        record.current_key = key;
        resource->refresh();
    }
    record.current_key = BasicStrDup();
}

// --- queries -----------------------------------------------------------------------------------

bool GroupResourceManager::is_loaded(const BasicStrDup& key) const
{
    std::shared_lock lock(loaded_mutex_);
    return loaded_.count(key) != 0;
}

bool GroupResourceManager::is_being_loaded(const BasicStrDup& key) const
{
    std::shared_lock lock(being_loaded_mutex_);
    return being_loaded_.count(key) != 0;
}

// The returned pointer counts as a holder, so unload_resource() refuses the key for as long as the
// caller keeps it.
std::shared_ptr<Resource> GroupResourceManager::find_loaded(const BasicStrDup& key) const
{
    std::shared_lock lock(loaded_mutex_);
    auto it = loaded_.find(key);
    return it == loaded_.end() ? nullptr : it->second;
}

size_t GroupResourceManager::loaded_count() const
{
    std::shared_lock lock(loaded_mutex_);
    return loaded_.size();
}

bool GroupResourceManager::is_dependency(const BasicStrDup& key) const
{
    std::shared_lock lock(dependents_mutex_);
    return dependents_.count(key) != 0;
}

// Returns a copy, so callers can walk it without the lock; unload_resource() calls itself from
// such a walk.
std::set<BasicStrDup, BasicStrDup::Less> GroupResourceManager::dependencies_of(const BasicStrDup& key) const
{
    std::shared_lock lock(dependencies_mutex_);
    auto it = dependencies_.find(key);
    return it == dependencies_.end() ? KeySet{} : it->second;
}

uint32_t GroupResourceManager::known_size(const BasicStrDup& key) const
{
    if (ignore_statistics_.load())
        return 0;
    std::shared_lock lock(known_sizes_mutex_);
    auto it = known_sizes_.find(key);
    return it == known_sizes_.end() ? 0 : it->second;
}

// Unknown and zero times count as 1, so each job moves the progress. With statistics ignored every
// job weighs the same. load_resource() writes its timings to measured_times_, not to the table
// read here.
uint64_t GroupResourceManager::known_load_time(const BasicStrDup& key) const
{
    if (ignore_statistics_.load())
        return 1;
    std::shared_lock lock(known_times_mutex_);
    auto it = known_times_.find(key);
    return it == known_times_.end() || it->second == 0 ? 1 : it->second;
}

// Covers the resource and its direct dependencies; deeper levels are not followed and parts not
// loaded add nothing. The dependencies are copied first, so the two mutexes are not held together.
uint32_t GroupResourceManager::dependency_size(const BasicStrDup& key) const
{
    const KeySet deps = dependencies_of(key);
    std::shared_lock lock(loaded_mutex_);
    auto own = loaded_.find(key);
    if (own == loaded_.end())
        return 0;
    uint32_t size = own->second->memory_size();
    for (const BasicStrDup& dep : deps) {
        auto it = loaded_.find(dep);
        if (it != loaded_.end())
            size += it->second->memory_size();
    }
    return size;
}

} // namespace tovak::resources
