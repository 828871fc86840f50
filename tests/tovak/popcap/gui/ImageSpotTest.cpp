// Image and animation spots: cropping, frames over time, ends of the play, the settings, the
// bounds of a scaled frame and the settings read from the skin and the property nodes.
#include "tovak/popcap/gui/ImageSpot.h"
#include "SkinImages.h"

#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "support/TestSupport.h"
#include "tovak/Exception.h"
#include "tovak/popcap/AnimationData.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tovak::popcap;

namespace {

std::shared_ptr<Sexy::MemoryImage> filled(int w, int h, uint32_t argb)
{
    auto image = std::make_shared<Sexy::MemoryImage>(w, h);
    std::fill(image->GetBits(), image->GetBits() + w * h, argb);
    // Writing through GetBits() goes past the image, so it has to be told that its pixels changed.
    image->BitsChanged();
    return image;
}

TEST(ImageSpot, DrawsOnlyTheTopLeftPartThatFits)
{
    Sexy::MemoryImage target(20, 20);
    Sexy::Graphics g(&target);
    ImageSpot spot;
    spot.set_image(filled(10, 10, 0xFFFF0000));
    // The last two numbers are the right and bottom edges, not a size: the area is 4 by 4, so
    // pixel 5 is painted and pixel 6 is not.
    spot.set_rect(2, 2, 6, 6);
    spot.draw(&g);
    const uint32_t* bits = target.GetBits();
    EXPECT_EQ(bits[2 * 20 + 2], 0xFFFF0000u);
    EXPECT_EQ(bits[5 * 20 + 5], 0xFFFF0000u);
    EXPECT_EQ(bits[6 * 20 + 6] >> 24, 0u);
    // The crop happens only while drawing; the source rectangle still covers the full image.
    EXPECT_EQ(spot.source_rect(), (SourceRect{0, 0, 10, 10}));
}

struct AnimationFixture : ::testing::Test {
    AnimationFixture()
    {
        image = filled(100, 10, 0xFFFFFFFF);
        // Ten columns and one row cut the strip into frames of 10 by 10; with a play time of 1 s
        // each lasts 0.1 s.
        spot.set_image(image, std::make_shared<AnimationRegularData>(100, 10, 10, 1));
        spot.set_play_time(1.0f);
    }
    std::shared_ptr<Sexy::MemoryImage> image;
    AnimationSpot spot;
};

TEST_F(AnimationFixture, FramesFollowTheElapsedTime)
{
    EXPECT_EQ(spot.frame_count(), 10);
    EXPECT_EQ(spot.dimensions(), (tovak::math::Dimensions2<int>{10, 10}));
    spot.play();
    EXPECT_EQ(spot.current_frame(), 0);
    // 0.35 s falls into frame 3, whose source starts at 3 * 10 = 30. The later step to 0.36 s
    // stays in that frame, so update() reports no change.
    EXPECT_TRUE(spot.update(0.35f));
    EXPECT_EQ(spot.current_frame(), 3);
    EXPECT_EQ(spot.source_rect().x, 30);
    EXPECT_FALSE(spot.update(0.01f));
}

TEST_F(AnimationFixture, EndsOfThePlay)
{
    spot.play();
    // The frame is 0 before and after, yet the result is true: the end of a play counts as a
    // change too.
    EXPECT_TRUE(spot.update(1.2f));
    EXPECT_FALSE(spot.is_playing());
    EXPECT_EQ(spot.current_frame(), 0);

    spot.set_loop(true);
    spot.play();
    // 0.95 + 0.1 = 1.05 s wraps round to 0.05 s, which is frame 0 again.
    spot.update(0.95f);
    spot.update(0.1f);
    EXPECT_TRUE(spot.is_playing());
    EXPECT_EQ(spot.current_frame(), 0);

    spot.set_loop(false);
    // In direction 1 a play without a loop is over at its first update, after only a tenth of the
    // play time.
    spot.set_direction(1);
    spot.play();
    EXPECT_TRUE(spot.update(0.1f));
    EXPECT_FALSE(spot.is_playing());

    spot.set_direction(2);
    spot.play();
    EXPECT_THROW(spot.update(0.1f), tovak::Exception);
    try {
        // The failed update leaves the spot playing, so a second one throws again and its text can
        // be checked.
        spot.update(0.1f);
    } catch (const tovak::Exception& e) {
        EXPECT_STREQ(e.what(), "NOT IMPLEMENTED");
    }
}

TEST_F(AnimationFixture, AlphaCloneAndFloatPosition)
{
    // Values outside 0 to 1 are clamped before they become a colour. In between they are rounded:
    // 0.5 * 255 = 127.5 gives the 128 seen in the copy.
    spot.set_alpha(1.5f);
    EXPECT_EQ(spot.color().mAlpha, 255);
    spot.set_alpha(-1.0f);
    EXPECT_EQ(spot.color().mAlpha, 0);
    spot.set_alpha(0.5f);
    spot.set_mirror(true);
    spot.set_float_position(3.25f, 4.5f);
    std::unique_ptr<AnimationSpot> copy = spot.clone();
    // The clone takes over colour, position and play time, but not the mirroring.
    EXPECT_FALSE(copy->mirror());
    EXPECT_EQ(copy->color().mAlpha, 128);
    EXPECT_FLOAT_EQ(copy->float_position().first, 3.25f);
    EXPECT_FLOAT_EQ(copy->play_time(), 1.0f);
    // Setting a whole-number position also replaces the float position, so the two cannot
    // disagree.
    copy->set_position({1, 1});
    EXPECT_FLOAT_EQ(copy->float_position().first, 1.0f);
}

TEST_F(AnimationFixture, BoundsOfAScaledFrameLeaveOutTheExtraTransform)
{
    spot.set_position({5, 5});
    spot.set_scale(2.0f);
    EXPECT_FLOAT_EQ(spot.bounds().right, 0.0f); // no current frame before the play
    spot.play();
    // The frame covers 5 to 15, so its centre is at 10; doubled around that centre it reaches from
    // 0 to 20.
    AnimationSpot::Bounds b = spot.bounds();
    EXPECT_FLOAT_EQ(b.left, 0.0f);
    EXPECT_FLOAT_EQ(b.top, 0.0f);
    EXPECT_FLOAT_EQ(b.right, 20.0f);
    EXPECT_FLOAT_EQ(b.bottom, 20.0f);
    // A shift by 100 in x and y, held in the last row of the matrix. It must not show up in the
    // bounds.
    AnimationSpot::Matrix shift{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 100, 100, 0, 1};
    spot.set_transform(shift);
    EXPECT_FLOAT_EQ(spot.bounds().left, 0.0f);
}

std::shared_ptr<Sexy::MemoryImage> strip_of_ten()
{
    auto strip = filled(100, 10, 0xFFFFFFFF);
    // load() is given no frame data, so the ten frames have to come from the image's own column
    // count.
    strip->mNumCols = 10;
    return strip;
}

// A language skin whose image resources are strips of ten frames, and the common and the
// language property files.
class LoadedSpots : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(skin_.ok()); }
    // Opens the common node afresh instead of asking the spot, to show what was written there.
    // "(none)" tells a missing property from one with an empty text.
    static std::string common_text(const std::string& path, const char* name)
    {
        PopCapPropertyHolder common(path, true);
        const auto p = common.properties()->find_property(name);
        return p ? p->value().str() : "(none)";
    }
    testsupport::TempDir dir_;
    // The first text is the language's, the second the common one. "anim" has a position in both;
    // additive is only in the first, play time and loop only in the second. dir_ is declared
    // earlier because the skin is built with it.
    guitest::SkinImages skin_{dir_,
                              "<root><dlg><anim position=\"30; 40\" additive=\"true\"/><bare/></dlg></root>",
                              "<root><dlg><anim position=\"1; 2\" play_time=\"2\" loop=\"true\"/>"
                              "<long play_time=\"1e10\"/><nan play_time=\"nan\"/></dlg></root>",
                              {{"root/dlg/anim", strip_of_ten()},
                               {"root/dlg/bare", strip_of_ten()},
                               {"root/dlg/long", strip_of_ten()},
                               {"root/dlg/nan", strip_of_ten()}}};
};

TEST_F(LoadedSpots, TheLanguageValuesTakeThePlaceOfTheCommonOnes)
{
    AnimationSpot spot;
    spot.load("root/dlg/anim");
    EXPECT_EQ(spot.frame_count(), 10);
    EXPECT_EQ(spot.position(), (tovak::math::Point2<int>{30, 40}));
    EXPECT_EQ(spot.dimensions(), (tovak::math::Dimensions2<int>{10, 10}));
    // Play time and loop are missing in the language node, so the common values show through.
    EXPECT_FLOAT_EQ(spot.play_time(), 2.0f);
    EXPECT_TRUE(spot.loop());
    EXPECT_TRUE(spot.additive());
    // The language's values are now the common node's too.
    EXPECT_EQ(common_text("root/dlg/anim", "position"), "30; 40");
    EXPECT_EQ(common_text("root/dlg/anim", "additive"), "true");

    // Without values the defaults: at (0, 0), no play time, no loop, not additive.
    AnimationSpot bare;
    // Set away from the defaults first, so the checks prove that load() resets them and does not
    // merely leave them alone.
    bare.set_position({7, 7});
    bare.set_loop(true);
    bare.load("root/dlg/bare");
    EXPECT_EQ(bare.position(), (tovak::math::Point2<int>{0, 0}));
    EXPECT_FLOAT_EQ(bare.play_time(), 0.0f);
    EXPECT_FALSE(bare.loop());
    EXPECT_FALSE(bare.additive());
}

// Play times the milliseconds cannot hold: the longest there is, and none for no number.
TEST_F(LoadedSpots, PlayTimesBeyondTheRangeAreClamped)
{
    AnimationSpot spot;
    spot.load("root/dlg/long");
    // The largest signed 32-bit count of milliseconds, 2147483647, in seconds.
    EXPECT_FLOAT_EQ(spot.play_time(), 2147483.647f);
    spot.play();
    // The elapsed time is limited too: the spot reaches its last frame but does not pass the end,
    // so it is still playing.
    spot.update(1e10f);
    EXPECT_EQ(spot.current_frame(), 9);
    EXPECT_TRUE(spot.is_playing());

    AnimationSpot nan;
    nan.load("root/dlg/nan");
    // "nan" becomes a play time of 0, so the first step that really passes time, the 0.01 s below,
    // ends the play.
    EXPECT_FLOAT_EQ(nan.play_time(), 0.0f);
    nan.play();
    EXPECT_FALSE(nan.update(std::nanf(""))); // no time passes
    EXPECT_TRUE(nan.update(0.01f));
    EXPECT_FALSE(nan.is_playing());
}

TEST_F(LoadedSpots, AMissingImageRaises)
{
    AnimationSpot spot;
    try {
        spot.load("root/dlg/none");
        // Reached only if load() does not throw; without it the test would pass silently.
        ADD_FAILURE() << "no error";
    } catch (const tovak::Exception& e) {
        EXPECT_STREQ(e.what(), "Image resource not found: root/dlg/none");
    }
}

TEST(AnimationSpot, ZeroFramesKeepADefaultFrameTime)
{
    AnimationSpot spot;
    // Data without any frames: sharing 1 s among 0 frames has no result, so the play time must not
    // be divided. The spot stays without a current frame, shown as -1, and reports no change.
    auto empty = std::make_shared<AnimationOptimizedData>();
    spot.set_image(filled(4, 4, 0xFFFFFFFF), empty);
    spot.set_play_time(1.0f);
    spot.play();
    EXPECT_FALSE(spot.update(0.5f));
    EXPECT_EQ(spot.current_frame(), -1);
}

} // namespace
