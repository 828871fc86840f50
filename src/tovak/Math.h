#pragma once
// Small numeric helpers.
#include <cmath>
#include <cstdint>
#include <limits>

namespace tovak::math {

// Rounds half away from zero.
inline int round_to_int(float v) { return static_cast<int>(v >= 0.0f ? v + 0.5f : v - 0.5f); }

// The value in the 32-bit range: beyond it the nearest end.
inline int32_t saturate_to_int(int64_t v)
{
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// Truncated toward zero as a cast does, but beyond the 32-bit range the nearest end, and NaN 0.
inline int32_t saturate_to_int(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

} // namespace tovak::math
