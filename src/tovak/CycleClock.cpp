/*
 * Reads time from the time-stamp counter, whose rate is measured against the performance counter,
 * and falls back to the performance counter and then to the tick count. The process-wide clock is
 * built on first use, and that call waits while a pinned thread measures; later calls reuse the
 * result.
 */
#include "tovak/CycleClock.h"

#include "win32/Clock.h"
#include "win32/Process.h"

#include <thread>

namespace tovak {

namespace {
constexpr uint64_t fallback_frequency = 100000000;

bool read_performance_counter(uint64_t& out)
{
    int64_t v = 0;
    if (!win32::query_performance_counter(v))
        return false;
    out = static_cast<uint64_t>(v);
    return true;
}
} // namespace

uint64_t performance_frequency()
{
    static const uint64_t frequency = [] {
        int64_t f = 0;
        // 1000 fits the millisecond tick count that performance_ticks falls back to.
        return win32::query_performance_frequency(f) && f > 0 ? static_cast<uint64_t>(f) : uint64_t(1000);
    }();
    return frequency;
}

uint64_t performance_ticks()
{
    uint64_t t = 0;
    return read_performance_counter(t) ? t : win32::tick_count();
}

CycleClock::CycleClock(int processor, uint32_t flags)
{
    if (processor < 0) {
        test_and_calibrate(flags);
        return;
    }
    // The platform offers no priority classes; the measuring thread only pins itself.
    std::thread worker([this, processor, flags] {
        // The remainder keeps the index below 32, so 33 means processor 1. If pinning fails,
        // available_ stays false and now() reads the performance counter.
        if (win32::pin_current_thread_to_processor(processor % 32))
            test_and_calibrate(flags);
    });
    // The worker writes this object's members, so it has to finish before the constructor returns.
    worker.join();
}

void CycleClock::test_and_calibrate(uint32_t flags)
{
    // Reading the platform's counter cannot fault.
    (void)win32::time_stamp_counter();
    available_ = true;
    if (flags & flag_calibrate)
        frequency_ = calibrate(available_);
}

uint64_t CycleClock::calibrate(bool counter_available)
{
    int64_t qpf = 0;
    if (!counter_available || !win32::query_performance_frequency(qpf) || qpf <= 0)
        return fallback_frequency;
    constexpr int samples = 20;
    uint64_t sum = 0;
    for (int i = 0; i < samples; ++i) {
        uint64_t t0 = 0, t1 = 0;
        if (!read_performance_counter(t0))
            return fallback_frequency;
        uint64_t c0 = win32::time_stamp_counter();
        // The repeated reads stretch the measured interval; t1 keeps the last one.
        for (int k = 0; k < 1000; ++k)
            if (!read_performance_counter(t1))
                return fallback_frequency;
        uint64_t c1 = win32::time_stamp_counter();
        // A counter that stood still would divide by zero.
        if (t1 <= t0)
            return fallback_frequency;
        // Cycles per counter tick, scaled to a second: 150000 cycles over 500 ticks of a 10000000
        // Hz counter give 3000000000. Multiplying first keeps the fraction that dividing first
        // would lose.
        sum += (c1 - c0) * static_cast<uint64_t>(qpf) / (t1 - t0);
    }
    return sum / samples;
}

uint64_t CycleClock::now() const
{
    if (available_)
        return win32::time_stamp_counter();
    uint64_t t = 0;
    return read_performance_counter(t) ? t : win32::tick_count();
}

uint64_t CycleClock::ticks_per_second() const { return available_ ? frequency_ : performance_frequency(); }

const CycleClock& cycle_clock()
{
    static const CycleClock clock(0, CycleClock::flag_test | CycleClock::flag_calibrate);
    return clock;
}

uint64_t clock_now() { return cycle_clock().now(); }

uint64_t clock_frequency()
{
    static const uint64_t frequency = cycle_clock().ticks_per_second();
    return frequency;
}

uint64_t clock_to_ms(uint64_t ticks)
{
    uint64_t f = clock_frequency();
    // Rounds down: at 100000000 ticks per second, 250000 ticks give 2 ms. A zero frequency gives 0
    // instead of a division by zero.
    return f ? ticks * 1000 / f : 0;
}

} // namespace tovak
