#pragma once
// Runs a call that must end in a bounded time (one that would otherwise hang the suite).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>

namespace logictest {

// Runs fn on a thread of its own; a run that has not ended after the limit ends the test program,
// since the thread can be neither stopped nor joined.
inline void ends_within(std::chrono::milliseconds limit, const std::function<void()>& fn)
{
    std::packaged_task<void()> task(fn);
    std::future<void> ended = task.get_future();
    std::thread(std::move(task)).detach();
    if (ended.wait_for(limit) != std::future_status::ready) {
        std::fprintf(stderr, "still running after %lld ms\n", static_cast<long long>(limit.count()));
        std::_Exit(1);
    }
    ended.get();
}

} // namespace logictest
