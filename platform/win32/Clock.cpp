/*
 * Derives the counter, stamp and tick readings from now_ns(), which calls the installed source or,
 * when there is none, the steady clock.
 */
#include "win32/Clock.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace win32 {

namespace {
std::mutex g_mutex;
TimeSource g_source;

int64_t steady_ns()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

TimeSource set_time_source(TimeSource source)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    TimeSource old = std::move(g_source);
    g_source = std::move(source);
    return old;
}

int64_t now_ns()
{
    TimeSource s;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_source)
            return steady_ns();
        // The copy is called after the lock is released, so a source may itself call
        // set_time_source() without deadlocking on g_mutex.
        s = g_source;
    }
    return s();
}

bool query_performance_counter(int64_t& out)
{
    out = now_ns();
    return true;
}

bool query_performance_frequency(int64_t& out)
{
    out = 1000000000;
    return true;
}

uint64_t time_stamp_counter() { return static_cast<uint64_t>(now_ns()); }

// Whole milliseconds cut to 32 bits: 4294967297000000 ns is 4294967297 ms, which returns 1.
uint32_t tick_count() { return static_cast<uint32_t>(now_ns() / 1000000); }

void sleep_ms(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

} // namespace win32
