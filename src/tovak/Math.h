#pragma once
// Small numeric helpers.
#include <cmath>
#include <cstdint>
#include <limits>

namespace tovak::math {

// Rounds half away from zero, held to the 32-bit range; NaN gives 0.
inline int round_to_int(float v)
{
    if (std::isnan(v))
        return 0;
    const float r = v < 0.0f ? v - 0.5f : v + 0.5f;
    if (r <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    if (r >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    return static_cast<int>(r);
}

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
