/*
 * Checks angles, rotations, nearest points and intersections, partly through the functions' Lua
 * names and partly by calling them from C++. Results that go through float arithmetic are compared
 * with a tolerance, while the Lua checks compare printed text. Degenerate input such as equal
 * points, parallel lines and concentric circles has fixed answers here that callers can rely on.
 */
#include "ScriptTestState.h"

#include "game/scripting/ScriptGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tovak::popcap_game;
using scripttest::eval;
using scripttest::run;

namespace {

void expect_near(const ScriptPosition& p, float x, float y)
{
    EXPECT_NEAR(p.x(), x, 1e-5f);
    EXPECT_NEAR(p.y(), y, 1e-5f);
}

} // namespace

TEST(ScriptGeometry, AnglesCountFromStraightUpAndRotationTurnsClockwise)
{
    // Up is negative y, so (0,-5) has angle 0, the right side -90 and the left side 90. Straight
    // down may come out as 180 or -180, hence math.abs.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"angle(Position(0,0), Position(0,-5))", "0"},  {"angle(Position(0,0), Position(5,0))", "-90"},
        {"angle(Position(0,0), Position(-5,0))", "90"}, {"math.abs(angle(Position(0,0), Position(0,5)))", "180"},
        {"length(Position(1,1), Position(4,5))", "5"},  {"dot(Vector(1,2), Vector(3,4))", "11"},
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(eval(expression), expected) << expression;
    // rotate_point takes degrees and turns about its first argument. In the second call the offset
    // (0,-1) from (2,2) becomes (1,0), which gives (3,2). rotate_vector below takes radians.
    expect_near(rotate_point({0, 0}, {0, -1}, 90), 1, 0);
    expect_near(rotate_point({2, 2}, {2, 1}, 90), 3, 2);
    tovak::math::Vector2<float> v(1, 0);
    tovak::math::rotate_vector(v, tovak::math::script_pi / 2);
    EXPECT_NEAR(v.x(), 0, 1e-6f);
    EXPECT_NEAR(v.y(), 1, 1e-6f);
}

TEST(ScriptGeometry, NearestPoints)
{
    // A segment of no length answers its own end point, whereas the line version below gives NaN.
    expect_near(segment_nearest_point({0, 0}, {0, 0}, {3, 4}), 0, 0);
    expect_near(segment_nearest_point({0, 0}, {10, 0}, {-3, 4}), 0, 0);
    // The foot of the perpendicular, x = 13, lies beyond the end and is held at 10. The line
    // version keeps 13 for the same points.
    expect_near(segment_nearest_point({0, 0}, {10, 0}, {13, 4}), 10, 0);
    expect_near(segment_nearest_point({0, 0}, {10, 0}, {3, 4}), 3, 0);
    expect_near(line_nearest_point({0, 0}, {10, 0}, {13, 4}), 13, 0);
    // Two equal points give no direction, so both coordinates are NaN. A caller that may pass such
    // points has to test for it.
    const ScriptPosition nan = line_nearest_point({1, 1}, {1, 1}, {3, 4});
    EXPECT_TRUE(std::isnan(nan.x()) && std::isnan(nan.y()));
}

TEST(ScriptGeometry, LineAndSegmentIntersections)
{
    EXPECT_EQ(eval("line_intersection(Position(0,0), Position(2,2), Position(0,2), Position(2,0))"), "1; 1");
    // Parallel lines answer "0; 0", which could also be a real crossing. Only line_is_intersect
    // tells the two apart.
    EXPECT_EQ(eval("line_intersection(Position(0,0), Position(1,0), Position(0,1), Position(1,1))"), "0; 0");
    EXPECT_EQ(eval("line_is_intersect(Position(0,0), Position(1,0), Position(0,1), Position(1,1))"), "false");
    // A tiny angle: |den| below 0.000001 counts as parallel.
    EXPECT_FALSE(line_is_intersect({0, 0}, {0.001f, 0}, {0, 1}, {0.001f, 1.0005f}));
    // These lines meet at (-1, 0), outside both pairs of points, because a line goes on past the
    // points that define it.
    EXPECT_TRUE(line_is_intersect({0, 0}, {1, 0}, {0, 1}, {1, 2}));

    struct Case {
        ScriptPosition a1, a2, b1, b2;
        bool expected;
    };
    const Case cases[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true},   {{0, 0}, {1, 1}, {2, 2}, {3, 3}, false},  // equal slopes
        {{0, 0}, {2, 0}, {2, 0}, {3, 5}, true},                                             // an end point touches
        {{0, 0}, {1, 0}, {2, -1}, {2, 1}, false}, {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, true}, // a vertical one
    };
    for (const Case& c : cases)
        EXPECT_EQ(segment_is_intersect(c.a1, c.a2, c.b1, c.b2), c.expected)
            << c.a1.x() << "," << c.a1.y() << " " << c.b1.x() << "," << c.b1.y();
}

TEST(ScriptGeometry, CircleIntersectionsWriteTheirOutputsOnlyOnSuccess)
{
    std::string error;
    ASSERT_TRUE(run("o1 = Position(7,7) o2 = Position(8,8) "
                    "apart = circle_intersection(Position(0,0), 1, Position(10,0), 1, o1, o2) "
                    "same = circle_intersection(Position(0,0), 1, Position(0,0), 1, o1, o2) "
                    "kept = tostring(o1) .. ' ' .. tostring(o2) "
                    "vertical = circle_intersection(Position(0,0), 1, Position(0,10), 1, o1, o2) "
                    "v1 = tostring(o1) "
                    "both = circle_intersection(Position(0,0), 1, Position(1,0), 1, o1, o2)",
                    &error))
        << error;
    EXPECT_EQ(eval("apart"), "false");
    EXPECT_EQ(eval("same"), "false");
    EXPECT_EQ(eval("kept"), "7; 7 8; 8");
    EXPECT_EQ(eval("vertical"), "true");
    EXPECT_EQ(eval("v1"), "0; 5");
    EXPECT_EQ(eval("both"), "true");
    EXPECT_EQ(eval("string.format('%.3f %.3f %.3f %.3f', o1:x(), o1:y(), o2:x(), o2:y())"), "0.500 -0.866 0.500 0.866");

    ScriptPosition p1, p2;
    // The count tells the cases apart: -1 for the same circle twice, 0 for a shared centre with
    // different radii, 1 for circles that touch.
    EXPECT_EQ(intersect_circles({0, 0}, 1, {0, 0}, 1, p1, p2), -1);
    EXPECT_EQ(intersect_circles({0, 0}, 1, {0, 0}, 2, p1, p2), 0);
    EXPECT_EQ(intersect_circles({0, 0}, 1, {2, 0}, 1, p1, p2), 1); // touching on a horizontal
    expect_near(p1, 1, 0);
    float r1 = 0, r2 = 0;
    EXPECT_EQ(solve_quadratic(1, -2, 1, r1, r2), 2);
    EXPECT_EQ(r1, 1);
    EXPECT_EQ(solve_quadratic(1, 2, 5, r1, r2), 1);
    EXPECT_EQ(r1, -1);
}
