#include "tovak/Box2.h"
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"
#include "tovak/Vector2.h"

#include <gtest/gtest.h>

using namespace tovak::math;

TEST(Geometry, PairsAndBoxes)
{
    static_assert(Vector2<int>() == Vector2<int>(0, 0));
    static_assert(Dimensions2<int>(3, 4).x() == 3 && Dimensions2<int>(3, 4).y() == 4);

    const Vector2<float> v(1.5f, -2.0f);
    EXPECT_EQ(v.x(), 1.5f);
    EXPECT_EQ(v.y(), -2.0f);
    EXPECT_NE(v, Vector2<float>(1.5f, 2.0f));

    const Dimensions2<int> d(640, 480);
    EXPECT_EQ(d.width(), 640);
    EXPECT_EQ(d.height(), 480);
    EXPECT_NE(d, Dimensions2<int>(480, 640));

    const Box2<int> b(Point2<int>(10, 20), Dimensions2<int>(30, 40));
    EXPECT_EQ(b, Box2<int>(10, 20, 30, 40));
    EXPECT_EQ(b.position(), Point2<int>(10, 20));
    EXPECT_EQ(b.dimensions(), Dimensions2<int>(30, 40));
    EXPECT_EQ(b.x() + b.y() + b.width() + b.height(), 100);
    EXPECT_NE(b, Box2<int>(10, 20, 30, 41));
    EXPECT_EQ(Box2<float>(), Box2<float>(0, 0, 0, 0));
}
