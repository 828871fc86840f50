#include "tovak/Box2.h"
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"
#include "tovak/Vector2.h"

#include <gtest/gtest.h>

using namespace tovak::math;

// The geometry types are plain values: zero by default, usable in constant expressions, and equal
// only when every field is. Dimensions also answer as a pair (x is the width), so that code written
// for pairs takes them.
static_assert(Vector2<int>() == Vector2<int>(0, 0) && Point2<int>() == Point2<int>(0, 0));
static_assert(Box2<float>() == Box2<float>(0, 0, 0, 0));
static_assert(Dimensions2<int>(3, 4).x() == 3 && Dimensions2<int>(3, 4).y() == 4);
static_assert(Box2<int>(Point2<int>(1, 2), Dimensions2<int>(3, 4)) == Box2<int>(1, 2, 3, 4));
// By corners, a box (10, 20)-(40, 60) is 30 wide and 40 high.
static_assert(Box2<int>::from_corners(10, 20, 40, 60) == Box2<int>(10, 20, 30, 40));
static_assert(Box2<int>(10, 20, 30, 40).right() == 40 && Box2<int>(10, 20, 30, 40).bottom() == 60);

TEST(Geometry, ValuesDifferWhenAnyFieldDiffers)
{
    const Box2<int> box(10, 20, 30, 40);
    const Box2<int> others[] = {{11, 20, 30, 40}, {10, 21, 30, 40}, {10, 20, 31, 40}, {10, 20, 30, 41}};
    for (const Box2<int>& other : others)
        EXPECT_NE(box, other) << other.x() << "," << other.y() << " " << other.width() << "x" << other.height();
    // Width and height are not interchangeable.
    EXPECT_NE(Dimensions2<int>(640, 480), Dimensions2<int>(480, 640));
    EXPECT_NE(Vector2<float>(1.5f, -2.0f), Vector2<float>(1.5f, 2.0f));
    EXPECT_NE(Point2<float>(0.0f, 1.0f), Point2<float>(1.0f, 0.0f));
}
