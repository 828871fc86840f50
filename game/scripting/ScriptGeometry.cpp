/*
 * Gives scripts plane geometry on float points: angles, distances, rotations, nearest points and
 * the crossings of lines, segments and circles. Most functions are independent and work on
 * differences from one of their points. The line tests share intersect_lines, and
 * circle_intersection wraps intersect_circles, which uses solve_quadratic when the centres differ
 * in y. Angles are in degrees except in rotate_vector, which takes radians.
 */
#include "game/scripting/ScriptGeometry.h"

#include <cmath>

namespace tovak::math {

void rotate_vector(Vector2<float>& v, float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float x = v.x();
    const float y = v.y();
    v = Vector2<float>(c * x - s * y, c * y + s * x);
}

} // namespace tovak::math

namespace tovak::popcap_game {

// The result is the signed angle from "up" (negative y) to the direction of the target, taken from
// the cross and dot products by atan2. A target straight up gives 0, one to the right (dx 1, dy 0)
// gives -90 and one to the left gives 90.
float angle(const ScriptPosition& from, const ScriptPosition& to)
{
    const float dx = to.x() - from.x();
    const float dy = to.y() - from.y();
    // The direction up from `from`, as a difference of points (exactly (0, -1) for ordinary values).
    const float ux = from.x() - from.x();
    const float uy = (from.y() - 1.0f) - from.y();
    const float a = uy * dx - ux * dy;
    const float b = ux * dx + uy * dy;
    return std::atan2(a, b) / math::script_pi * 180.0f;
}

float length(const ScriptPosition& from, const ScriptPosition& to)
{
    const float dx = to.x() - from.x();
    const float dy = to.y() - from.y();
    return std::sqrt(dx * dx + dy * dy);
}

float dot(const ScriptVector& a, const ScriptVector& b) { return a.x() * b.x() + a.y() * b.y(); }

// Positive degrees turn positive x towards positive y: around (10, 10), the point (12, 10) turned
// by 90 lands at about (10, 12). This sign is opposite to that of angle(), where a turn from up to
// the right counts as -90.
ScriptPosition rotate_point(const ScriptPosition& centre, const ScriptPosition& point, float degrees)
{
    const float theta = degrees / 180.0f * math::script_pi;
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    const float dx = point.x() - centre.x();
    const float dy = point.y() - centre.y();
    return {centre.x() + (c * dx - s * dy), centre.y() + (s * dx + c * dy)};
}

ScriptPosition line_nearest_point(const ScriptPosition& l1, const ScriptPosition& l2, const ScriptPosition& point)
{
    const float dx = l2.x() - l1.x();
    const float dy = l2.y() - l1.y();
    // t is the projection onto the line as a fraction of l1 to l2 and is not limited to 0..1. For
    // the line (0, 0) to (10, 0) and the point (15, 3), t is 150 / 100 = 1.5 and the answer is
    // (15, 0).
    const float t = (dx * (point.x() - l1.x()) + dy * (point.y() - l1.y())) / (dx * dx + dy * dy);
    return {l1.x() + dx * t, l1.y() + dy * t};
}

ScriptPosition segment_nearest_point(const ScriptPosition& s1, const ScriptPosition& s2, const ScriptPosition& point)
{
    const float dx = s2.x() - s1.x();
    const float dy = s2.y() - s1.y();
    const float c = dx * (point.x() - s1.x()) + dy * (point.y() - s1.y());
    // c is the projection before the division by the squared length, so both ends are settled
    // without dividing. A segment of no length has c = 0 and returns s1 here.
    if (c <= 0)
        return s1;
    const float len2 = dx * dx + dy * dy;
    if (c >= len2)
        return s2;
    const float t = c / len2;
    return {s1.x() + dx * t, s1.y() + dy * t};
}

bool intersect_lines(const ScriptPosition& a1, const ScriptPosition& a2, const ScriptPosition& b1,
                     const ScriptPosition& b2, ScriptPosition& out)
{
    const float dx = a2.x() - a1.x();
    const float dy = a2.y() - a1.y();
    const float ex = b2.x() - b1.x();
    const float ey = b2.y() - b1.y();
    const float den = ey * dx - dy * ex;
    // den is the cross product of the two directions and grows with both lengths, so the limit is
    // not a pure angle. On false, out keeps its value.
    if (std::fabs(den) < 0.000001f)
        return false;
    // t runs along the second line. For (0, 0)-(4, 0) and (1, -1)-(1, 1), den is 8 and t is 4 / 8
    // = 0.5, which gives (1, 0).
    const float t = (dx * (a1.y() - b1.y()) - dy * (a1.x() - b1.x())) / den;
    out = ScriptPosition(b1.x() + ex * t, b1.y() + ey * t);
    return true;
}

bool line_is_intersect(const ScriptPosition& a1, const ScriptPosition& a2, const ScriptPosition& b1,
                       const ScriptPosition& b2)
{
    ScriptPosition unused;
    return intersect_lines(a1, a2, b1, b2, unused);
}

ScriptPosition line_intersection(const ScriptPosition& a1, const ScriptPosition& a2, const ScriptPosition& b1,
                                 const ScriptPosition& b2)
{
    // Parallel lines leave this (0, 0) as the answer; line_is_intersect tells that case from a
    // real crossing at the origin.
    ScriptPosition p(0, 0);
    intersect_lines(a1, a2, b1, b2, p);
    return p;
}

bool segment_is_intersect(const ScriptPosition& a1, const ScriptPosition& a2, const ScriptPosition& b1,
                          const ScriptPosition& b2)
{
    const float slope_a = (a1.y() - a2.y()) / (a1.x() - a2.x());
    const float slope_b = (b1.y() - b2.y()) / (b1.x() - b2.x());
    if (slope_a == slope_b)
        return false;
    const float adx = a2.x() - a1.x();
    const float ady = a2.y() - a1.y();
    const float bdx = b2.x() - b1.x();
    const float bdy = b2.y() - b1.y();
    const float dx0 = a1.x() - b1.x();
    const float dy0 = a1.y() - b1.y();
    const float den = adx * bdy - ady * bdx;
    // ua and ub are the crossing's fractions along the first and second segment, and 0 and 1
    // themselves count as inside. For (0, 0)-(4, 4) and (0, 4)-(4, 0), den is -32 and both are -16
    // / -32 = 0.5.
    const float ua = (bdx * dy0 - bdy * dx0) / den;
    if (ua < 0 || ua > 1)
        return false;
    const float ub = (adx * dy0 - ady * dx0) / den;
    return !(ub < 0 || ub > 1);
}

int solve_quadratic(float a, float b, float c, float& out1, float& out2)
{
    const float disc = b * b - 4 * a * c;
    if (disc >= 0) {
        const float s = std::sqrt(disc);
        // With a positive a, out1 is the larger root: 1, -3, 2 gives disc = 1, out1 = 2 and out2 =
        // 1. A disc of 0 gives the same root twice.
        out1 = (s - b) / (2 * a);
        out2 = (-b - s) / (2 * a);
        return 2;
    }
    out1 = -b / (2 * a);
    return 1;
}

int intersect_circles(const ScriptPosition& c1, float r1, const ScriptPosition& c2, float r2, ScriptPosition& out1,
                      ScriptPosition& out2)
{
    const float dx = c2.x() - c1.x();
    const float dy = c2.y() - c1.y();
    // Circles with one centre have no separate crossing points: -1 stands for equal radii, 0 for
    // different ones.
    if (dx == 0 && dy == 0)
        return r1 == r2 ? -1 : 0;
    const float r1sq = r1 * r1;
    const float r2sq = r2 * r2;
    const float d2 = dx * dx + dy * dy;
    // Subtracting the two circle equations, with c1 as origin, leaves the line dx * x + dy * y = k
    // through the crossings.
    const float k = (r1sq - r2sq + d2) * 0.5f;
    if (dy == 0) {
        // The line is vertical here. Two circles of radius 5 with centres (0, 0) and (6, 0) have k
        // = 18, x = 3 and h = 4, so the points are (3, -4) and (3, 4).
        const float x = k / dx;
        const float xx = x * x;
        if (xx < r1sq) {
            const float h = std::sqrt(r1sq - xx);
            out1 = ScriptPosition(c1.x() + x, c1.y() - h);
            out2 = ScriptPosition(c1.x() + x, c1.y() + h);
            return 2;
        }
        if (xx == r1sq) {
            out1 = ScriptPosition(c1.x() + x, c1.y());
            return 1;
        }
        return 0;
    }
    float t1 = 0;
    float t2 = 0;
    // Here y = (k - dx * x) / dy is put into the first circle's equation and multiplied by dy
    // squared, which leaves a quadratic in x. Its leading factor d2 is positive, so of two points
    // out1 has the larger x.
    const int count = solve_quadratic(d2, -2 * k * dx, k * k - r1sq * (dy * dy), t1, t2);
    out1 = ScriptPosition(c1.x() + t1, c1.y() + (k - dx * t1) / dy);
    if (count > 1)
        out2 = ScriptPosition(c1.x() + t2, c1.y() + (k - dx * t2) / dy);
    return count;
}

bool circle_intersection(const ScriptPosition& c1, float r1, const ScriptPosition& c2, float r2, ScriptPosition& out1,
                         ScriptPosition& out2)
{
    // Working on copies keeps the caller's points unchanged on false, and starting from their
    // values keeps out2 as it was when only one point is written.
    ScriptPosition p1 = out1;
    ScriptPosition p2 = out2;
    if (intersect_circles(c1, r1, c2, r2, p1, p2) < 1)
        return false;
    out1 = p1;
    out2 = p2;
    return true;
}

} // namespace tovak::popcap_game
