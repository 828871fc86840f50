#pragma once
// The two clocks: the performance counter (stopwatches, frame statistics) and the cycle clock, which
// reads the time-stamp counter after calibrating it once against the performance counter (framework
// timing, the profiler). Both read the platform's clock, so tests can drive them.
#include <cstdint>

namespace tovak {

// Ticks per second of the performance counter, queried once; 1000 without a performance counter.
uint64_t performance_frequency();
// A performance-counter reading, or the millisecond tick count when the counter cannot be read.
uint64_t performance_ticks();

class CycleClock {
public:
    enum : uint32_t { flag_test = 1, flag_calibrate = 2 };

    // A negative processor tests (and with flag_calibrate calibrates) on the calling thread; otherwise
    // a thread restricted to that processor does it, and nothing is measured when the thread cannot be
    // restricted.
    CycleClock(int processor, uint32_t flags);

    bool available() const { return available_; }     // the time-stamp counter can be read
    uint64_t frequency() const { return frequency_; } // calibrated ticks per second; 0 until calibrated

    // The time-stamp counter when available, else the performance counter, else the tick count.
    uint64_t now() const;
    // The frequency of what now() reads.
    uint64_t ticks_per_second() const;

    // Ticks per second of the time-stamp counter measured against the performance counter;
    // 100000000 when either counter is unusable.
    static uint64_t calibrate(bool counter_available);

private:
    void test_and_calibrate(uint32_t flags);

    uint64_t frequency_ = 0;
    bool available_ = false;
};

// The process-wide cycle clock, built on processor 0 with calibration at first use.
const CycleClock& cycle_clock();
uint64_t clock_now();
uint64_t clock_frequency();           // read once and cached
uint64_t clock_to_ms(uint64_t ticks); // ticks * 1000 / clock_frequency()

} // namespace tovak
