#pragma once
// The bound of the positions and offsets that level data and saved games give scenes and scene
// objects. Their readers keep every such coordinate within ±level_coordinate_limit, 2^20 pixels:
// hundreds of screens beyond any picture a level holds, yet small enough that the hit tests and the
// zoom boxes, which add and subtract a few of them with picture sizes and pointer positions, stay far
// inside the range of int (a value near the int limit would overflow there).
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"
#include "tovak/Vector2.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tovak::popcap_game::kr_engine {

inline constexpr int32_t level_coordinate_limit = 1 << 20;

inline int32_t bound_coordinate(int32_t v) { return std::clamp(v, -level_coordinate_limit, level_coordinate_limit); }
// A number that is none (NaN) becomes 0.
inline float bound_coordinate(float v)
{
    constexpr float limit = static_cast<float>(level_coordinate_limit);
    return std::isnan(v) ? 0.0f : std::clamp(v, -limit, limit);
}
inline math::Point2<int> bound_point(const math::Point2<int>& p)
{
    return {bound_coordinate(p.x()), bound_coordinate(p.y())};
}
inline math::Point2<float> bound_point(const math::Point2<float>& p)
{
    return {bound_coordinate(p.x()), bound_coordinate(p.y())};
}
inline math::Vector2<int> bound_vector(const math::Vector2<int>& v)
{
    return {bound_coordinate(v.x()), bound_coordinate(v.y())};
}
inline math::Dimensions2<int> bound_dimensions(const math::Dimensions2<int>& d)
{
    return {bound_coordinate(d.width()), bound_coordinate(d.height())};
}

} // namespace tovak::popcap_game::kr_engine
