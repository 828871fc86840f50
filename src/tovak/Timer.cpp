#include "tovak/Timer.h"

#include "tovak/CycleClock.h"

namespace tovak {

namespace {
// A clock that was set back (a replaced time source) counts as no time passed.
uint64_t since(uint64_t now, uint64_t start) { return now > start ? now - start : 0; }
} // namespace

Timer::Timer() : start_(performance_ticks()) {}

void Timer::restart(uint64_t offset)
{
    uint64_t now = performance_ticks();
    start_ = now > offset ? now - offset : 0;
    elapsed_ = offset;
}

void Timer::pause()
{
    if (paused_)
        return;
    paused_ = true;
    elapsed_ = since(performance_ticks(), start_);
}

void Timer::resume()
{
    if (!paused_)
        return;
    paused_ = false;
    uint64_t now = performance_ticks();
    start_ = now > elapsed_ ? now - elapsed_ : 0;
}

uint64_t Timer::ticks() const { return paused_ ? elapsed_ : since(performance_ticks(), start_); }

uint64_t Timer::elapsed_ms() const { return ticks() * 1000 / performance_frequency(); }

} // namespace tovak
