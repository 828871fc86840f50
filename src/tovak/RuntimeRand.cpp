/*
 * Advances one atomic 32-bit state, so concurrent callers each take their own step of the shared
 * sequence.
 */
#include "tovak/RuntimeRand.h"

#include <atomic>

namespace tovak {

namespace {

std::atomic<uint32_t> state{1};

} // namespace

int runtime_rand()
{
    uint32_t current = state.load(std::memory_order_relaxed);
    uint32_t next = 0;
    // A failed exchange reloads current, so next is computed afresh. State 1 becomes 2745024,
    // which returns 41.
    do
        next = current * 214013u + 2531011u;
    while (!state.compare_exchange_weak(current, next, std::memory_order_relaxed));
    return static_cast<int>((next >> 16) & 0x7FFF);
}

void runtime_srand(uint32_t seed) { state.store(seed, std::memory_order_relaxed); }

} // namespace tovak
