/*
 * Keeps one generator behind one mutex; drawing, seeding, saving and restoring each hold the lock
 * for the whole step.
 */
#include "sexy/Rand.h"

#include <mutex>
#include <random>

namespace Sexy {

namespace {

struct Source {
    std::mutex lock;
    std::mt19937 engine{std::random_device{}()};
};

Source& source()
{
    static Source s;
    return s;
}

} // namespace

int Rand()
{
    Source& s = source();
    std::lock_guard<std::mutex> hold(s.lock);
    // The engine yields 32 bits; dropping the top one keeps the int non-negative: 0xFFFFFFFF
    // becomes 2147483647.
    return static_cast<int>(s.engine() & 0x7FFFFFFFu);
}

void SRand(uint32_t seed)
{
    Source& s = source();
    std::lock_guard<std::mutex> hold(s.lock);
    s.engine.seed(seed);
}

RandState GetRandState()
{
    Source& s = source();
    std::lock_guard<std::mutex> hold(s.lock);
    return RandState{s.engine};
}

void SetRandState(const RandState& state)
{
    Source& s = source();
    std::lock_guard<std::mutex> hold(s.lock);
    s.engine = state.engine;
}

} // namespace Sexy
