#pragma once
// Random numbers of the benchmarks: a fixed-seed linear congruential generator, so that every run
// draws the same scene.
#include <cstdint>

namespace benchsupport {

struct Rng {
    uint64_t s = 0x9E3779B97F4A7C15ull;
    uint32_t next()
    {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(s >> 33);
    }
    float unit() { return float(next() & 0xFFFFFF) / float(0x1000000); } // in [0, 1)
};

} // namespace benchsupport
