#pragma once
// The framework's random source: one process-wide Mersenne Twister, seeded once from the system's
// entropy unless a caller seeds it (demo playback seeds it with the recorded seed, tests with a
// fixed one). Every random choice the game makes through the framework draws from it.
#include <cstdint>
#include <random>

namespace Sexy {

int Rand();                // the next non-negative number, 0 to 2^31 - 1
void SRand(uint32_t seed); // restarts the sequence

// The source's whole state: restoring it makes the sequence go on from where it was taken.
struct RandState {
    std::mt19937 engine;
};
RandState GetRandState();
void SetRandState(const RandState& state);

} // namespace Sexy
