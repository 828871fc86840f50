#include "ResourceTestSupport.h"

#include "support/TestSupport.h"

#include "win32/ThreadPriority.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

using namespace restest;
using tovak::resources::Group;
using tovak::resources::MemoryStatistics;
using tovak::resources::ResourceDesc;
using tovak::resources::WaitEstimate;

namespace {

BasicStrDup key(const std::string& path) { return ResourceDesc::make_key(S("img"), S(path), S("")); }

std::unique_ptr<Group> group_of(const std::string& name, const std::string& prefix, int count)
{
    auto g = std::make_unique<Group>(S(name));
    for (int i = 0; i < count; ++i)
        g->add_resource(S("img"), S(prefix + std::to_string(100 + i)), S(""));
    return g;
}

// Holds loads until the test opens it; counts how many loads run at once.
class Gate {
public:
    void pass()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        ++inside_;
        peak_ = std::max(peak_, inside_);
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
        --inside_;
        ++done_;
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    int inside()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return inside_;
    }
    int peak()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return peak_;
    }
    int done()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return done_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int inside_ = 0, peak_ = 0, done_ = 0;
};

} // namespace

TEST(BackgroundLoading, TwoThreadsFinishAWaitAndMeasureLoadTimes)
{
    FakeClock clock;
    testsupport::TempDir dir;
    const std::string state = dir.file("grm.dat");
    Gate gate;
    {
        Started s(2, state);
        // Each load "takes" 5 ms of the injected clock; the first two meet at the gate, which
        // only two threads working at once can reach.
        s.loader->during = [&](const std::string&) {
            if (gate.done() + gate.inside() < 2) {
                gate.pass();
            }
            clock.advance_ms(5);
        };
        s.grm->publish_group(*group_of("level", "data/", 20));
        s.grm->wait_for(S("level"));
        WaitEstimate estimate;
        s.grm->flush_waits(&estimate);
        EXPECT_EQ(estimate.has_jobs, 1);
        EXPECT_EQ(estimate.job_count, 20u);
        EXPECT_EQ(estimate.estimated_ms, 10u); // 20 unknown loads of 1 ms on 2 threads
        EXPECT_FALSE(s.grm->is_waiting_done());
        EXPECT_LT(s.grm->progress(), 1.0f);

        ASSERT_TRUE(eventually([&] { return gate.inside() == 2; }));
        gate.open();
        ASSERT_TRUE(eventually([&] { return s.grm->is_waiting_done(); }));
        EXPECT_EQ(s.grm->progress(), 1.0f);
        EXPECT_TRUE(s.grm->is_group_loaded(S("level")));
        EXPECT_EQ(gate.peak(), 2);
        EXPECT_EQ(s.loader->call_count(), 20u); // no key loaded twice
        EXPECT_EQ(s.grm->request_of(S("level"))->first, GroupResourceManager::wait_priority);
        s.grm->save_state();
        s.grm->release_all();
    }
    Started next(0, state);
    EXPECT_GE(next.grm->known_load_time(key("data/100")), 5u);
    EXPECT_EQ(next.grm->known_size(key("data/100")), 100u);
    ASSERT_TRUE(next.grm->find_group(S("level")));
    EXPECT_EQ(next.grm->find_group(S("level"))->resource_count(), 20u);

    // Known load times now make the estimate.
    next.grm->wait_for(S("level"));
    WaitEstimate estimate;
    next.grm->flush_waits(&estimate);
    EXPECT_GE(estimate.estimated_ms, 100u); // thread count 0 divides by 1
}

TEST(BackgroundLoading, ProgressCountsAWaitJobWhenItsLoadEndsAndOnlyForItsOwnWait)
{
    Gate first, second;
    Started s(1);
    s.loader->during = [&](const std::string& path) { (path.rfind("a/", 0) == 0 ? first : second).pass(); };
    s.grm->publish_group(*group_of("a", "a/", 1));
    s.grm->publish_group(*group_of("b", "b/", 2));
    s.grm->wait_for(S("a"));
    s.grm->flush_waits();
    ASSERT_TRUE(eventually([&] { return first.inside() == 1; }));
    EXPECT_EQ(s.grm->progress(), 0.0f); // the only job is still loading

    // A new wait begins while the old one's job loads: that job's end is no part of it.
    s.grm->wait_for(S("b"));
    s.grm->flush_waits();
    first.open();
    ASSERT_TRUE(eventually([&] { return second.inside() == 1; }));
    EXPECT_EQ(s.grm->progress(), 0.0f);
    second.open();
    ASSERT_TRUE(eventually([&] { return s.grm->is_waiting_done(); }));
    EXPECT_EQ(s.grm->progress(), 1.0f);
    s.grm->release_all();
}

TEST(BackgroundLoading, EmptyWaitGivesZerosAndFullProgress)
{
    Started s(1);
    WaitEstimate estimate{1, 5, 5};
    s.grm->flush_waits(&estimate);
    EXPECT_EQ(estimate.has_jobs, 0);
    EXPECT_EQ(estimate.estimated_ms, 0u);
    EXPECT_EQ(estimate.job_count, 0u);
    EXPECT_EQ(s.grm->progress(), 1.0f);
    EXPECT_TRUE(s.grm->is_waiting_done());
}

TEST(BackgroundLoading, WithoutThreadsTheMainThreadWorksThroughTheWait)
{
    Started s(0);
    s.grm->publish_group(*group_of("g", "w/", 3));
    s.grm->load(S("img"), "w/101", ""); // already loaded: no job for it
    s.grm->wait_for(S("g"));
    WaitEstimate estimate;
    s.grm->flush_waits(&estimate);
    EXPECT_EQ(estimate.job_count, 2u);
    int loaded = 0;
    while (!s.grm->is_waiting_done() && loaded < 10)
        loaded += s.grm->load_one_job();
    EXPECT_EQ(loaded, 2);
    EXPECT_TRUE(s.grm->is_group_loaded(S("g")));
    EXPECT_FALSE(s.grm->load_one_job());
}

TEST(BackgroundLoading, OverTheLimitOnlyWaitedJobsAreTaken)
{
    Started s(2);
    s.loader->keep = true; // held elsewhere, so the unloader cannot take them back
    s.memory.used = 2000ull << 20;
    ASSERT_TRUE(s.grm->over_limit());

    s.grm->publish_group(*group_of("later", "p/", 5));
    s.grm->request(S("later"), 1);
    ASSERT_TRUE(eventually([&] {
        MemoryStatistics m;
        s.grm->memory_statistics(m);
        return m.planned_jobs == 5;
    }));

    s.grm->publish_group(*group_of("now", "w/", 3));
    s.grm->wait_for(S("now"));
    s.grm->flush_waits();
    ASSERT_TRUE(eventually([&] { return s.grm->is_waiting_done(); }));
    EXPECT_TRUE(s.grm->is_group_loaded(S("now")));
    EXPECT_EQ(s.loader->calls_starting("p/"), 0u);
    MemoryStatistics m;
    s.grm->memory_statistics(m);
    EXPECT_GE(m.planned_jobs, 5u);

    s.memory.used = 0; // cannot be measured: counts as under the limit
    EXPECT_FALSE(s.grm->over_limit());
    ASSERT_TRUE(eventually([&] { return s.grm->is_group_loaded(S("later")); }));
    EXPECT_EQ(s.loader->calls_starting("p/"), 5u);
}

TEST(BackgroundLoading, AtRestThePlannerLooksAtTheMemoryOnlyAFewTimesASecond)
{
    Started s(1);
    s.grm->publish_group(*group_of("menu", "m/", 3));
    s.grm->request(S("menu"), 1);
    ASSERT_TRUE(eventually([&] { return s.grm->is_group_loaded(S("menu")); }));

    // Nothing is asked of the manager now; what the planner does meanwhile is all there is.
    const uint32_t before = s.memory.looks.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_LE(s.memory.looks.load() - before, 2u);

    // A new request is still planned and loaded at once, without waiting for the rest to end.
    s.grm->publish_group(*group_of("next", "n/", 2));
    {
        GroupResourceManager::SuspendPlanning batch(*s.grm);
        s.grm->request(S("next"), 1);
    }
    ASSERT_TRUE(eventually([&] { return s.grm->is_group_loaded(S("next")); }));
}

// The loading threads wait on a condition, which no test clock reaches: the counts over a short
// real pause show whether they rest or poll.
TEST(BackgroundLoading, IdleLoadersRestUntilThereIsWork)
{
    Started s(2);
    s.loader->keep = true; // held elsewhere, so the unloader cannot take them back
    s.grm->publish_group(*group_of("menu", "m/", 3));
    s.grm->request(S("menu"), 1);
    ASSERT_TRUE(eventually([&] { return s.grm->is_group_loaded(S("menu")); }));

    // Nothing to load: each thread looks once more at most and then rests.
    uint64_t looks = s.grm->idle_loader_looks();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_LE(s.grm->idle_loader_looks() - looks, 2u);

    // Planned jobs held back by the memory limit: the threads look again once a planner pass (every
    // 250 ms). The pause can take in the pass that planned them as well as the next, and a pass's
    // wake can find a thread between its look and its rest, which then looks once more: eight at
    // most, where a thread that polled would look hundreds of times.
    s.memory.used = 2000ull << 20;
    s.grm->publish_group(*group_of("later", "p/", 4));
    s.grm->request(S("later"), 1);
    ASSERT_TRUE(eventually([&] {
        MemoryStatistics m;
        s.grm->memory_statistics(m);
        return m.planned_jobs == 4;
    }));
    looks = s.grm->idle_loader_looks();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_LE(s.grm->idle_loader_looks() - looks, 8u);
    EXPECT_EQ(s.loader->calls_starting("p/"), 0u);

    // Memory freed: the next planner pass sets them going; a new request wakes them at once.
    s.memory.used = 0;
    ASSERT_TRUE(eventually([&] { return s.grm->is_group_loaded(S("later")); }));
    s.grm->publish_group(*group_of("next", "n/", 2));
    s.grm->request(S("next"), 1);
    ASSERT_TRUE(eventually([&] { return s.grm->is_group_loaded(S("next")); }));
}

// A caller waiting for the waits sleeps until a loading thread tells it that the last waited load
// ended, and a stop request wakes it early. Whether it looked in between shows only over a short
// real pause: a condition wait takes no test clock.
TEST(BackgroundLoading, AWaitingCallerSleepsUntilTheLastWaitedLoadEndsOrItIsStopped)
{
    Gate gate;
    Started s(2);
    s.loader->during = [&](const std::string& path) {
        if (path.rfind("held/", 0) == 0)
            gate.pass();
    };
    s.grm->publish_group(*group_of("level", "held/", 3));
    s.grm->wait_for(S("level"));
    s.grm->flush_waits();
    std::atomic<int> ended{-1};
    std::thread waiter([&] { ended = s.grm->wait_until_waiting_done() ? 1 : 0; });
    ASSERT_TRUE(eventually([&] { return gate.inside() == 2 && s.grm->waiting_looks() >= 1; }));
    const uint64_t looks = s.grm->waiting_looks();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(s.grm->waiting_looks(), looks) << "the waiting caller looked while nothing changed";
    EXPECT_EQ(ended.load(), -1);
    gate.open();
    waiter.join(); // returns once the third load is told, with no sleep of its own
    EXPECT_EQ(ended.load(), 1);
    EXPECT_TRUE(s.grm->is_waiting_done());
    EXPECT_TRUE(s.grm->is_group_loaded(S("level")));

    // A stop request ends the wait while the loads are still held.
    Gate second;
    s.loader->during = [&](const std::string& path) {
        if (path.rfind("next/", 0) == 0)
            second.pass();
    };
    s.grm->publish_group(*group_of("next", "next/", 2));
    s.grm->wait_for(S("next"));
    s.grm->flush_waits();
    std::stop_source stop;
    std::thread stopped([&] { ended = s.grm->wait_until_waiting_done(stop.get_token()) ? 1 : 0; });
    ASSERT_TRUE(eventually([&] { return second.inside() == 2; }));
    stop.request_stop();
    stopped.join();
    EXPECT_EQ(ended.load(), 0);
    EXPECT_FALSE(s.grm->is_waiting_done());
    second.open();
    ASSERT_TRUE(eventually([&] { return s.grm->is_waiting_done(); }));
}

TEST(BackgroundLoading, HigherRequestsArePlannedFirstAndKeepSharedKeys)
{
    Started s(0);
    auto low = group_of("low", "a/", 2);
    low->add_resource(S("img"), S("shared"), S(""));
    auto high = group_of("high", "b/", 1);
    high->add_resource(S("img"), S("shared"), S(""));
    s.grm->publish_group(*low);
    s.grm->publish_group(*high);
    {
        GroupResourceManager::SuspendPlanning batch(*s.grm);
        s.grm->request(S("low"), 1);
        s.grm->request(S("high"), 2);
    }
    ASSERT_TRUE(eventually([&] {
        MemoryStatistics m;
        s.grm->memory_statistics(m);
        return m.planned_jobs == 4;
    }));
    while (s.grm->load_one_job()) {
    }
    EXPECT_EQ(s.loader->calls(), (std::vector<std::string>{"b/100", "shared", "a/100", "a/101"}));
}

TEST(BackgroundLoading, ReleaseAllJoinsThreadsInTheMiddleOfLoads)
{
    Gate gate;
    Started s(2);
    s.loader->during = [&](const std::string&) { gate.pass(); };
    s.grm->publish_group(*group_of("g", "x/", 10));
    s.grm->request(S("g"), 1);
    ASSERT_TRUE(eventually([&] { return gate.inside() == 2; }));

    std::thread opener([&] {
        // A moment for release_all to be waiting on the two blocked loads.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        gate.open();
    });
    s.grm->release_all();
    opener.join();
    const int finished = gate.done();
    EXPECT_EQ(gate.inside(), 0); // nobody is still in a load
    EXPECT_EQ(s.grm->loaded_count(), 0u);
    EXPECT_EQ(gate.done(), finished); // and nothing loads afterwards
    s.grm->release_all();
}

TEST(BackgroundLoading, RefreshDropsEmptyResourcesAndRecordsReloadsAsDependencies)
{
    Started s(0);
    s.loader->exists = [](const std::string& p) { return p != "gone.png"; };
    auto kept = std::static_pointer_cast<FakeResource>(s.grm->load(S("img"), "a.png", ""));
    s.grm->load(S("img"), "gone.png", "");
    kept->on_refresh = [&] { s.grm->load(S("img"), "a_alpha.png", ""); };
    s.grm->refresh_resources();
    EXPECT_EQ(kept->refreshes, 1);
    EXPECT_FALSE(s.grm->is_loaded(key("gone.png")));
    EXPECT_EQ(s.grm->dependencies_of(key("a.png")).count(key("a_alpha.png")), 1u);
    // After the refresh, loads are top-level again.
    s.grm->load(S("img"), "b.png", "");
    EXPECT_FALSE(s.grm->is_dependency(key("b.png")));
}

TEST(BackgroundLoading, DroppingPlannedJobsRemovesThoseAtOrBelowAPair)
{
    Started s(0);
    s.grm->publish_group(*group_of("low", "a/", 2));
    s.grm->publish_group(*group_of("high", "b/", 1));
    {
        GroupResourceManager::SuspendPlanning batch(*s.grm);
        s.grm->request(S("low"), 1, 5);
        s.grm->request(S("high"), 2, 5);
    }
    auto planned = [&] {
        MemoryStatistics m;
        s.grm->memory_statistics(m);
        return m.planned_jobs;
    };
    ASSERT_TRUE(eventually([&] { return planned() == 3; }));
    s.grm->drop_planned_jobs({1, 4});
    EXPECT_EQ(planned(), 3u);
    s.grm->drop_planned_jobs({1, 5});
    EXPECT_EQ(planned(), 1u);
    s.grm->drop_planned_jobs({2, 5});
    EXPECT_EQ(planned(), 0u);
}

// The planning and loading threads run below the main thread: each load runs at below-normal
// priority, and starting the manager adds that many threads (its loaders and its planner) a step
// below the process.
TEST(BackgroundLoading, ThePlannerAndTheLoadersRunBelowTheMainThread)
{
    if (::getpriority(PRIO_PROCESS, 0) > 14)
        GTEST_SKIP() << "the process runs too low for a step below it";
    auto lowered = [] {
        int n = 0;
        const int process = ::getpriority(PRIO_PROCESS, 0);
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
            const id_t tid = id_t(std::stoul(task.path().filename().string()));
            errno = 0;
            const int nice = ::getpriority(PRIO_PROCESS, tid);
            n += errno == 0 && nice > process;
        }
        return n;
    };
    const int before = lowered();
    std::mutex mutex;
    std::vector<win32::ThreadPriority> seen;
    {
        Started s(2);
        EXPECT_TRUE(eventually([&] { return lowered() == before + 3; }));
        s.loader->during = [&](const std::string&) {
            std::lock_guard lock(mutex);
            seen.push_back(win32::current_thread_priority());
        };
        s.grm->publish_group(*group_of("level", "data/", 6));
        s.grm->wait_for(S("level"));
        s.grm->flush_waits();
        ASSERT_TRUE(eventually([&] { return s.grm->is_waiting_done(); }));
        s.grm->release_all();
    }
    ASSERT_EQ(seen.size(), 6u);
    for (win32::ThreadPriority p : seen)
        EXPECT_EQ(p, win32::ThreadPriority::below_normal);
    EXPECT_TRUE(eventually([&] { return lowered() == before; }));
}
