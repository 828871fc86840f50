#pragma once
// A stopwatch over the performance counter. It runs from construction.
#include <cstdint>

namespace tovak {

class Timer {
public:
    Timer();

    // Starts again as if `offset` ticks had already passed; a paused timer stays paused.
    void restart(uint64_t offset = 0);
    void pause();  // keeps the elapsed ticks; nothing when paused already
    void resume(); // continues from the kept ticks; nothing when running
    bool paused() const { return paused_; }

    uint64_t ticks() const;      // elapsed performance-counter ticks
    uint64_t elapsed_ms() const; // ticks * 1000 / performance frequency

private:
    uint64_t start_;
    uint64_t elapsed_ = 0;
    bool paused_ = false;
};

} // namespace tovak
