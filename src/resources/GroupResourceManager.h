#pragma once
// The one resource manager everything else talks to. It keeps named groups of resources that
// callers request with priorities, records what is loaded while a group is current, loads the
// requested groups on background threads (one planning thread and a pool of loading threads),
// keeps the process under a memory limit by unloading resources nobody holds, and remembers what it
// learned between runs in a state file.
//
// Threads: requests, waits and the group stack belong to the main thread; load may be called on
// any thread. Every table has its own lock; the counters other threads read are atomic.
#include "resources/Group.h"
#include "resources/MemoryMeter.h"
#include "resources/ResourceDesc.h"
#include "resources/ResourceManager.h"

#include "tovak/BasicStrDup.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tovak::io {
class IStream;
class OStream;
} // namespace tovak::io

namespace tovak::resources {

struct MemoryStatistics {
    uint64_t total_bytes = 0;  // memory of every loaded resource
    uint64_t in_use_bytes = 0; // of those in use or held by someone besides the manager
    uint32_t planned_jobs = 0;
    uint32_t wait_jobs = 0;
};

// What flush_waits tells a loading screen.
struct WaitEstimate {
    int32_t has_jobs = 0;
    uint64_t estimated_ms = 0;
    uint32_t job_count = 0;
};

class GroupResourceManager : public ResourceManager {
public:
    using GroupPtr = std::shared_ptr<Group>;
    using Order = std::pair<int32_t, int32_t>; // priority, sequence
    // Opens the state file for reading; null when it cannot be opened. The pak layer installs one
    // that reads mounted archives too.
    using StateOpener = std::function<std::unique_ptr<io::IStream>(const std::string& path)>;

    struct Request {
        int32_t priority = 0; // 0 asks for unloading, higher values load earlier
        int32_t sequence = 0;
        GroupPtr group;
        Order order() const { return {priority, sequence}; }
    };
    // By priority, then sequence; two groups that share both are told apart by name.
    struct RequestLess {
        bool operator()(const Request& a, const Request& b) const;
    };
    using Requests = std::set<Request, RequestLess>;

    struct LoadJob {
        ResourceDesc desc;
        int32_t priority = 0;
        int32_t sequence = 0;
        uint64_t wait_share = 0;      // a wait job: its part of the wait's total
        uint64_t wait_generation = 0; // a wait job: the flush of the waits that queued it
    };
    struct UnloadCandidate {
        int32_t priority = 0;
        int32_t sequence = 0;
        BasicStrDup key;
    };

    static constexpr const char* not_load_name = "#not_load#";
    static constexpr int32_t wait_priority = 3;

    // Measures the memory limit with the meter.
    explicit GroupResourceManager(MemoryMeter meter = MemoryMeter::system());
    ~GroupResourceManager() override; // release_all

    // --- groups and requests (main thread) ---------------------------------------------------------
    GroupPtr get_group(const BasicStrDup& name);        // creates an empty group when missing
    GroupPtr find_group(const BasicStrDup& name) const; // never creates
    void publish_group(const Group& group);             // assigns to the manager's group of that name
    // Adds to the manager's group of that name the resources of the group that it lacks, leaving
    // out the excluded ones as the recording does; what that group held (and learned) stays.
    void merge_group(const Group& group);
    void push_group(const BasicStrDup& name); // becomes current for the calling thread
    void pop_group();
    GroupPtr current_group() const;
    void request(const BasicStrDup& name, int32_t priority, int32_t sequence = 0);
    void request_unload(const BasicStrDup& name) { request(name, 0, 0); }
    std::optional<Order> request_of(const BasicStrDup& name) const;
    void wait_for(const BasicStrDup& name);
    bool is_group_loaded(const BasicStrDup& name) const;
    void exclude(const BasicStrDup& type, const BasicStrDup& path, const BasicStrDup& options);
    std::map<std::string, ResourceDesc> groups_using_path(const std::string& text) const;
    int32_t request_counter() const { return request_counter_.load(); }

    // Batches requests: the planning thread and the unloader wait until the last guard goes.
    class SuspendPlanning {
    public:
        explicit SuspendPlanning(GroupResourceManager& manager) : manager_(manager) { ++manager_.suspend_counter_; }
        ~SuspendPlanning()
        {
            // The requests held back are worth waking the planner for.
            if (--manager_.suspend_counter_ == 0)
                manager_.wake_loaders();
        }
        SuspendPlanning(const SuspendPlanning&) = delete;
        SuspendPlanning& operator=(const SuspendPlanning&) = delete;

    private:
        GroupResourceManager& manager_;
    };

    // The resource of a descriptor: the loaded one, else loaded now on the calling thread. Records
    // a top-level load on the current group's thread into the current group, a load made while
    // another resource loads as that resource's dependency, and every load into "#not_load#".
    std::shared_ptr<Resource> load(const BasicStrDup& type, const std::string& path,
                                   const std::string& options) override;

    // --- background loading ------------------------------------------------------------------------
    void set_thread_count(uint32_t count) { thread_count_ = count; } // before start
    uint32_t thread_count() const { return thread_count_; }
    // Whether loading threads run: from start until release_all, with a thread count above 0.
    bool loading_threads_running() const { return !loaders_.empty(); }
    // How often a loading thread looked for a job and found none to take. A loading thread looks
    // again only once woken: by new planned jobs or wait jobs, by a request, or by a planner pass
    // while planned jobs wait for memory.
    uint64_t idle_loader_looks() const { return idle_loader_looks_.load(); }
    void set_ignore_statistics(bool ignore) { ignore_statistics_.store(ignore); }
    // Reads the state file (or the fallback), starts the threads and sets up "#not_load#".
    void start(const std::string& state_path, const std::string& fallback_path, uint32_t stamp);
    // Stops and joins the threads, clears groups, requests and the stack, reports the resources
    // still held and empties the loaded table. Safe to call more than once.
    void release_all();

    std::shared_ptr<Resource> load_resource(const ResourceDesc& desc); // empty when the load threw
    bool load_one_job();                                               // true when it loaded something
    // One pending loading step on the calling thread (for a manager without loading threads);
    // false when there was nothing left to take, which is when the manager is idle.
    bool run_one_step() { return take_and_load() != JobOutcome::idle; }
    void flush_waits(WaitEstimate* estimate = nullptr);
    bool is_waiting_done() const;
    // Blocks the calling thread until is_waiting_done, woken by the loading threads as they finish
    // or skip a job, with no look in between. Returns true once the waits are done; false when the
    // stop token asks first or the loading threads are stopped (release_all).
    bool wait_until_waiting_done(std::stop_token stop = {});
    // How often a caller of wait_until_waiting_done looked at the waits.
    uint64_t waiting_looks() const { return waiting_looks_.load(); }
    float progress() const;
    void refresh_resources();

    bool is_loaded(const BasicStrDup& key) const;
    bool is_being_loaded(const BasicStrDup& key) const;
    std::shared_ptr<Resource> find_loaded(const BasicStrDup& key) const;
    size_t loaded_count() const;
    bool is_dependency(const BasicStrDup& key) const;
    std::set<BasicStrDup, BasicStrDup::Less> dependencies_of(const BasicStrDup& key) const;
    uint32_t known_size(const BasicStrDup& key) const;      // 0 when none
    uint64_t known_load_time(const BasicStrDup& key) const; // 1 when none or 0
    uint32_t dependency_size(const BasicStrDup& key) const; // own memory plus loaded direct dependencies

    // --- memory limit and unloading ----------------------------------------------------------------
    uint64_t memory_limit() const { return limit_.load(); }
    uint64_t low_water_level() const { return low_water_.load(); }
    bool over_limit() const;
    Order unload_pass();
    uint32_t unload_resource(const BasicStrDup& key);
    void drop_planned_jobs(Order order);
    void free_memory_now();

    // --- state file --------------------------------------------------------------------------------
    void load_state(const std::string& path);
    void save_state(); // to the state path given to start, through a temporary file
    void write_ignores(io::OStream& out) const;
    // Reads a group-ignores block and, once the whole block has read, gives it to the groups.
    void read_ignores(io::IStream& in);
    // The block's two halves. Reading: a damaged or cut block leaves the stream failed and returns
    // what was read before. Setting clears every group's ignores and then sets those of the lists,
    // creating the groups they name. Writing leaves out the empty lists.
    using IgnoreLists = std::map<std::string, Group::Keys>;
    static IgnoreLists read_ignore_lists(io::IStream& in);
    void set_ignore_lists(const IgnoreLists& lists);
    static void write_ignore_lists(io::OStream& out, const IgnoreLists& lists);
    void set_state_opener(StateOpener opener) { state_opener_ = std::move(opener); }

    // --- diagnostics -------------------------------------------------------------------------------
    void write_group_log(const std::string& path = "grm_groups.log") const;
    void memory_statistics(MemoryStatistics& out) const;

private:
    struct ThreadRecord {
        std::atomic<bool> waited{false}; // loading something a waiting caller needs
        BasicStrDup current_key;         // the resource this thread loads now; its own thread only
        // The wait job this thread works on, counted as done when the thread is finished with
        // it; its own thread only.
        bool wait_job_open = false;
        uint64_t wait_share = 0, wait_generation = 0;
    };
    enum class JobOutcome { idle, skipped, loaded };
    using KeySet = std::set<BasicStrDup, BasicStrDup::Less>;
    template <class V>
    using KeyMap = std::map<BasicStrDup, V, BasicStrDup::Less>;

    ThreadRecord& thread_record(); // of the calling thread, made on first use
    ThreadRecord* find_thread_record(std::thread::id id);
    GroupPtr not_load_group() const;
    bool is_excluded(const BasicStrDup& key) const;
    void note_new_member() { unloader_last_seen_.store(-1); }
    JobOutcome take_and_load(); // take_and_load_job, then tell_waiting_callers
    JobOutcome take_and_load_job();
    // Adds the thread's open wait job to the done part of its wait, unless a new wait began since.
    void finish_wait_job(ThreadRecord& record);
    void plan(Order cutoff);
    void planner_loop(std::stop_token stop);
    void loader_loop(std::stop_token stop);
    void wake_loaders();
    void tell_waiting_callers(); // after a change that may end the waits
    Order unload_pass_locked();
    bool under_low_water() const;
    void report_held_resources();

    // groups, requests, recording
    mutable std::shared_mutex groups_mutex_;
    std::map<BasicStrDup, GroupPtr, BasicStrDup::Less> groups_;
    mutable std::shared_mutex requests_mutex_;
    Requests requests_;
    std::atomic<int32_t> sequence_counter_{0};
    std::atomic<int32_t> request_counter_{0};
    std::atomic<int32_t> suspend_counter_{0};
    mutable std::mutex current_mutex_; // the stack, the current group and thread, "#not_load#"
    std::vector<std::pair<GroupPtr, std::thread::id>> group_stack_;
    GroupPtr current_group_;
    std::thread::id current_thread_;
    GroupPtr not_load_;
    mutable std::shared_mutex excluded_mutex_;
    KeySet excluded_;
    mutable std::shared_mutex dependents_mutex_;
    KeySet dependents_;
    mutable std::shared_mutex dependencies_mutex_;
    KeyMap<KeySet> dependencies_;

    // loading
    mutable std::shared_mutex loaded_mutex_;
    KeyMap<std::shared_ptr<Resource>> loaded_;
    mutable std::shared_mutex being_loaded_mutex_;
    KeyMap<std::thread::id> being_loaded_;
    mutable std::shared_mutex records_mutex_;
    std::map<std::thread::id, std::unique_ptr<ThreadRecord>> records_;
    mutable std::shared_mutex planned_mutex_;
    std::deque<LoadJob> planned_;
    mutable std::shared_mutex wait_mutex_; // wait jobs, wait list and wait totals
    std::deque<LoadJob> wait_jobs_;
    std::vector<GroupPtr> wait_list_;
    std::atomic<uint64_t> wait_total_{0};
    std::atomic<uint64_t> wait_done_{0};
    uint64_t wait_generation_ = 0; // one per flush of the waits; guarded by wait_mutex_
    mutable std::shared_mutex known_times_mutex_;
    KeyMap<uint64_t> known_times_;
    mutable std::shared_mutex measured_times_mutex_;
    KeyMap<uint64_t> measured_times_;
    mutable std::shared_mutex known_sizes_mutex_;
    KeyMap<uint32_t> known_sizes_;
    std::atomic<bool> ignore_statistics_{false};
    uint32_t thread_count_ = 4;
    std::atomic<std::thread::id> main_thread_{};
    uint32_t stamp_ = 0;
    std::string state_path_;
    StateOpener state_opener_;
    std::atomic<int32_t> planner_last_seen_{0};
    std::mutex wake_mutex_;
    std::condition_variable_any wake_;
    uint64_t wake_generation_ = 0; // guarded by wake_mutex_
    std::atomic<uint64_t> idle_loader_looks_{0};
    std::mutex waiting_mutex_;
    std::condition_variable_any waiting_changed_;
    std::atomic<bool> loaders_stopped_{false};
    std::atomic<uint64_t> waiting_looks_{0};
    std::jthread planner_;
    std::vector<std::jthread> loaders_;

    // memory
    MemoryMeter meter_;
    std::atomic<uint64_t> limit_{0};
    std::atomic<uint64_t> low_water_{0};
    std::atomic<bool> force_unload_{false}; // free_memory_now: over the limit, never under low water
    std::mutex unloader_mutex_;
    std::vector<UnloadCandidate> candidates_; // unloader lock
    std::atomic<int32_t> unloader_last_seen_{0};
};

} // namespace tovak::resources
