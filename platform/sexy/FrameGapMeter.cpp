/*
 * Tracks the longest gap between frames since a restart and over the whole run, in nanoseconds
 * until read. Both readings include the gap still open.
 */
#include "sexy/FrameGapMeter.h"

#include <algorithm>

namespace Sexy {

namespace {
uint64_t to_ms(int64_t ns) { return ns > 0 ? static_cast<uint64_t>(ns / 1000000) : 0; }
} // namespace

int64_t FrameGapMeter::open_ns(int64_t now_ns, int64_t since_ns) const
{
    if (!started_)
        return 0;
    return std::max<int64_t>(now_ns - std::max(last_present_ns_, since_ns), 0);
}

void FrameGapMeter::note_present(int64_t now_ns)
{
    if (started_) {
        const int64_t gap = std::max<int64_t>(now_ns - last_present_ns_, 0);
        run_longest_ns_ = std::max(run_longest_ns_, gap);
        // Must run before last_present_ns_ moves on. With frames at 100 and 150 and a restart at
        // 130, the run records 50 but the restarted measurement only 20.
        longest_ns_ = std::max(longest_ns_, open_ns(now_ns, window_start_ns_));
    } else {
        started_ = true;
        window_start_ns_ = now_ns;
    }
    last_present_ns_ = now_ns;
    ++presents_;
}

void FrameGapMeter::restart(int64_t now_ns)
{
    window_start_ns_ = now_ns;
    longest_ns_ = 0;
}

uint64_t FrameGapMeter::longest_ms(int64_t now_ns) const
{
    return to_ms(std::max(longest_ns_, open_ns(now_ns, window_start_ns_)));
}

uint64_t FrameGapMeter::run_longest_ms(int64_t now_ns) const
{
    return to_ms(std::max(run_longest_ns_, open_ns(now_ns, 0)));
}

} // namespace Sexy
