#pragma once
// The scripts' plane geometry, all in single precision: angles in degrees measured from straight up
// (screen y grows downwards), distances, rotation, nearest points and intersections. The engine uses
// the vector rotation, the line intersection and the segment test as well.
#include "game/scripting/ScriptValueTypes.h"

namespace tovak::math {

inline constexpr float script_pi = 3.14159274f;

// Turns v in place by an angle in radians: (c·x - s·y, c·y + s·x).
void rotate_vector(Vector2<float>& v, float radians);

} // namespace tovak::math

namespace tovak::popcap_game {

// The direction from from to to in degrees: 0 straight up, -90 to the right, 90 to the left.
float angle(const ScriptPosition& from, const ScriptPosition& to);
float length(const ScriptPosition& from, const ScriptPosition& to);
float dot(const ScriptVector& a, const ScriptVector& b);
// A positive angle turns clockwise on the screen.
ScriptPosition rotate_point(const ScriptPosition& centre, const ScriptPosition& point, float degrees);

// Not a number when l1 equals l2.
ScriptPosition line_nearest_point(const ScriptPosition& l1, const ScriptPosition& l2, const ScriptPosition& point);
ScriptPosition segment_nearest_point(const ScriptPosition& s1, const ScriptPosition& s2, const ScriptPosition& point);

// The lines through a1–a2 and b1–b2; false (out unchanged) when they count as parallel.
bool intersect_lines(const ScriptPosition& a1, const ScriptPosition& a2, const ScriptPosition& b1,
                     const ScriptPosition& b2, ScriptPosition& out);
bool line_is_intersect(const ScriptPosition& a1, const ScriptPosition& a2, const ScriptPosition& b1,
                       const ScriptPosition& b2);
// (0, 0) for parallel lines.
ScriptPosition line_intersection(const ScriptPosition& a1, const ScriptPosition& a2, const ScriptPosition& b1,
                                 const ScriptPosition& b2);
// Touching at an end counts; segments of equal slope (parallel, collinear) never intersect.
bool segment_is_intersect(const ScriptPosition& a1, const ScriptPosition& a2, const ScriptPosition& b1,
                          const ScriptPosition& b2);

// Roots of a·t² + b·t + c: 2 for a discriminant of 0 or more, else 1 (out1 = -b / 2a).
int solve_quadratic(float a, float b, float c, float& out1, float& out2);
// Points where two circles meet: their count, -1 for the same circle. Off a common horizontal, a
// negative discriminant still yields one point (where the centres' line meets the radical line).
int intersect_circles(const ScriptPosition& c1, float r1, const ScriptPosition& c2, float r2, ScriptPosition& out1,
                      ScriptPosition& out2);
// true for one point or more, written to out1 then out2; else both stay as they were.
bool circle_intersection(const ScriptPosition& c1, float r1, const ScriptPosition& c2, float r2, ScriptPosition& out1,
                         ScriptPosition& out2);

} // namespace tovak::popcap_game
