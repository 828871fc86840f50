/*
 * Checks how the image renderable stores alpha, scale, corners and rotation centre, and when its
 * draw leaves the screen alone. The accessor tests need no graphics: they set a value and read
 * back what was kept after clamping or rounding. The drawing test renders into a small memory
 * image and looks at its first pixel and at the graphics state left behind.
 */
#include "game/render/ImageRenderable.h"

#include "media/Graphics3D.h"
#include "sexy/MemoryImage.h"

#include <gtest/gtest.h>

#include <memory>

using tovak::math::Point2;
using tovak::popcap_game::ImageRenderable;

namespace {

// The colour is fully opaque, so at full alpha and scale 1 it reaches the screen unchanged, and
// the drawing test can compare exact values.
std::shared_ptr<Sexy::MemoryImage> picture(int w, int h)
{
    auto image = std::make_shared<Sexy::MemoryImage>(w, h);
    uint32_t* bits = image->GetBits();
    for (int i = 0; i < w * h; ++i)
        bits[i] = 0xFF20C040u;
    image->BitsChanged();
    return image;
}

} // namespace

TEST(ImageRenderable, AlphaIsClampedAndRounded)
{
    ImageRenderable r(picture(4, 4));
    const struct {
        float in;
        int stored;
    } cases[] = {{0.5f, 128}, {1.7f, 255}, {-3.0f, 0}};
    for (const auto& c : cases) {
        r.set_alpha(c.in);
        EXPECT_EQ(r.color().mAlpha, c.stored) << c.in;
    }
    r.set_alpha(0.5f);
    // Alpha is kept as a byte, so 0.5 becomes 127.5, rounded to 128, and reads back as about
    // 0.502. Do not compare it with the value that was set.
    EXPECT_FLOAT_EQ(r.alpha(), 128.0f / 255.0f);
}

TEST(ImageRenderable, GeometryAccessors)
{
    ImageRenderable r(picture(100, 50), 7);
    EXPECT_EQ(r.deep_level(), 7);
    // A negative scale reads back as 0; it does not mirror the picture.
    r.set_scale_x(-2);
    EXPECT_EQ(r.scale_x(), 0.0f);
    r.set_scale_x(2);

    ImageRenderable::Corners corners;
    EXPECT_FALSE(r.corners(corners));
    r.set_position(Point2<float>(10, 20));
    // Turns position, size and scale into four corners, clockwise from the top left: 100 * 2 wide
    // from x = 10 ends at 210, 50 high from y = 20 ends at 70. Until then corners() returns false.
    r.corners_from_layout();
    ASSERT_TRUE(r.corners(corners));
    EXPECT_EQ(corners[0], Point2<float>(10, 20));
    EXPECT_EQ(corners[1], Point2<float>(210, 20));
    EXPECT_EQ(corners[2], Point2<float>(210, 70));
    EXPECT_EQ(corners[3], Point2<float>(10, 70));
    // A square's diagonals cross in its middle.
    EXPECT_EQ(r.visual_centre(), Point2<float>(110, 45));

    r.set_position(Point2<float>(2.5f, -2.5f));
    EXPECT_EQ(r.int_position(), Point2<int>(3, -3));

    // Without a picture there is no size to lay out, so corners_from_layout() leaves corner mode
    // off and the centre reads 0, 0.
    ImageRenderable none(nullptr);
    EXPECT_EQ(none.image_dimensions(), Point2<int>(0, 0));
    none.corners_from_layout();
    EXPECT_FALSE(none.corners(corners));
    EXPECT_EQ(none.visual_centre(), Point2<float>(0, 0));
}

TEST(ImageRenderable, AngleZeroKeepsTheCentre)
{
    ImageRenderable r(picture(10, 10));
    EXPECT_FALSE(r.has_centre());
    r.set_angle(1.0f, 3, 4);
    // Angle 0 resets the angle but ignores the centre passed with it: 3, 4 stays and 8, 8 is
    // dropped.
    r.set_angle(0.0f, 8, 8);
    EXPECT_EQ(r.angle(), 0.0f);
    EXPECT_EQ(r.centre(), Point2<float>(3, 4));
    r.set_angle(0.5f, 3, 4);
    EXPECT_EQ(r.centre(), Point2<float>(3, 4));
}

// Alpha 0 draws nothing and puts the stage operations back; a negative scale draws nothing either.
TEST(ImageRenderable, DrawsNothingWhenTransparentOrScaledAway)
{
    Sexy::MemoryImage screen(32, 32);
    Sexy::Graphics3D g(&screen);
    // Set to known values first, so that a draw that returns early without restoring them would be
    // noticed.
    g.mColorOp = 7;
    g.mAlphaOp = 9;
    const Sexy::Color before = g.mColor;

    ImageRenderable r(picture(8, 8));
    r.set_color_operation(2);
    r.set_alpha(0);
    r.draw(g);
    EXPECT_EQ(g.mColorOp, 7u);
    EXPECT_EQ(g.mAlphaOp, 9u);
    EXPECT_EQ(g.mColor.ToInt(), before.ToInt());
    EXPECT_EQ(screen.GetBits()[0], 0u);

    // Full alpha again, so that the scale alone is what stops the next draw.
    r.set_alpha(1);
    r.set_scale_x(-2);
    r.draw(g);
    EXPECT_EQ(screen.GetBits()[0], 0u);
    // The same object draws once its scale is positive, which shows that the clear pixels above
    // came from the alpha and the scale and not from a screen that cannot be drawn on.
    r.set_scale_x(1);
    r.draw(g);
    EXPECT_EQ(screen.GetBits()[0], 0xFF20C040u);
}
