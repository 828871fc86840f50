#pragma once
// The system clocks. All of them read one monotonic time source in nanoseconds, which tests can
// replace, so nothing that measures time has to wait for real time.
#include <cstdint>
#include <functional>

namespace win32 {

using TimeSource = std::function<int64_t()>; // monotonic nanoseconds

// Installs a time source (an empty one restores the steady clock); returns the previous one.
TimeSource set_time_source(TimeSource source);
int64_t now_ns();

bool query_performance_counter(int64_t& out);
bool query_performance_frequency(int64_t& out); // ticks per second (1e9)
uint64_t time_stamp_counter();                  // cycle counter stand-in: the same clock
uint32_t tick_count();                          // milliseconds, wraps at 2^32

void sleep_ms(uint32_t ms); // a real sleep; only for code that must yield (never in tests)

} // namespace win32
