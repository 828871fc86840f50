#pragma once
// The application's frame timing: the frame rate over half-second windows and the shortest and
// longest frame over two-second windows. Main thread only.
#include "tovak/Timer.h"

#include <cstdint>

namespace tovak {

class FrameStatistics {
public:
    FrameStatistics();

    // Once per frame, before the frame stopwatch is restarted.
    void update();

    Timer& frame_timer() { return frame_; } // restarted by the application at every frame's start
    float frame_rate() const { return frame_rate_; }
    float frame_seconds() const;                          // the current frame so far
    uint64_t shortest_frame() const { return shortest_; } // ticks
    uint64_t longest_frame() const { return longest_; }   // ticks

private:
    Timer frame_;
    float frame_rate_ = 0.0f;
    uint64_t frames_ = 0;
    uint64_t shortest_ = 10000000000000ull;
    uint64_t longest_ = 0;
    uint64_t half_second_;
    uint64_t two_seconds_;
    Timer rate_window_;
    Timer extremes_window_;
};

} // namespace tovak
