/*
 * Steps two shared seeds per call and packs the high bits of one above bits of the other, scaled
 * by 2^32.
 */
#include "animation/RandomFloat.h"

#include <cstdint>

namespace tovak::g {

namespace {
uint32_t s1 = 11;
uint32_t s2 = 21;
} // namespace

float random_float()
{
    s1 = (s1 * 40014u) % 2147483563u;
    s2 = (s2 * 40692u) % 2147483399u;
    const uint32_t r = ((2u * s1) & 0xFFFF0000u) | ((s2 >> 14) & 0xFFFFu);
    return static_cast<float>(r) / 4294967296.0f;
}

void reset_random_float()
{
    s1 = 11;
    s2 = 21;
}

} // namespace tovak::g
