/*
 * Derives the frame rate and the extreme frame times from one frame stopwatch and two separate
 * window stopwatches, with lengths fixed in ticks at construction.
 */
#include "tovak/FrameStatistics.h"

#include "tovak/CycleClock.h"

#include <algorithm>

namespace tovak {

FrameStatistics::FrameStatistics()
    : half_second_(performance_frequency() / 2), two_seconds_(performance_frequency() * 2)
{}

void FrameStatistics::update()
{
    uint64_t t = frame_.ticks();
    if (extremes_window_.ticks() <= two_seconds_) {
        shortest_ = std::min(shortest_, t);
        longest_ = std::max(longest_, t);
    } else {
        // The frame that finds the window over starts the next one as both extremes.
        shortest_ = longest_ = t;
        extremes_window_.restart();
    }
    ++frames_;
    if (rate_window_.ticks() > half_second_) {
        uint64_t ms = rate_window_.elapsed_ms();
        // 30 frames in 500 ms give 30 * 1000 / 500 = 60.
        frame_rate_ = ms ? static_cast<float>(frames_ * 1000) / static_cast<float>(ms) : 0.0f;
        frames_ = 0;
        rate_window_.restart();
    }
}

float FrameStatistics::frame_seconds() const
{
    return static_cast<float>(frame_.ticks()) / static_cast<float>(performance_frequency());
}

} // namespace tovak
