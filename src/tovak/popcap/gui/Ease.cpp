#include "tovak/popcap/gui/Ease.h"

#include <cmath>

namespace tovak::popcap {

float ease(float x, int kind)
{
    constexpr float pi = 3.1415927f;
    switch (kind) {
    case 1: return x * x;
    case 2: return -x * (x - 2.0f);
    case 3: return ease_in_out(x, 1, 2);
    case 4: return x * x * x;
    case 5: {
        const float t = x - 1.0f;
        return t * t * t + 1.0f;
    }
    case 6: return ease_in_out(x, 4, 5);
    case 7: return x * x * x * x;
    case 8: {
        const float t = x - 1.0f;
        return 1.0f - t * t * t * t;
    }
    case 9: return ease_in_out(x, 7, 8);
    case 10: return 1.0f - std::cos(x * pi / 2.0f);
    case 11: return std::sin(x * pi / 2.0f);
    case 12: return (std::cos(x * pi) - 1.0f) * -0.5f;
    case 13: return 1.0f - std::sqrt(1.0f - x * x);
    case 14: {
        const float t = x - 1.0f;
        return std::sqrt(1.0f - t * t);
    }
    case 15: return ease_in_out(x, 13, 14);
    default: return x;
    }
}

float ease_in_out(float x, int kind_in, int kind_out)
{
    const float y = 2.0f * x;
    if (y <= 1.0f)
        return ease(y, kind_in) * 0.5f;
    return ease(y - 1.0f, kind_out) * 0.5f + 0.5f;
}

} // namespace tovak::popcap
