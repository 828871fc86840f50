// The scroll bar: scrolling its target by steps and to positions, the thumb and the repeat.
#include "tovak/popcap/gui/ScrollBar.h"
#include "sexy/MemoryImage.h"

#include <gtest/gtest.h>

using namespace tovak::popcap;
using tovak::math::Dimensions2;
using tovak::math::Point2;

namespace {

// Content 400 high in a view of 100: the offset is zero or negative and runs from 0 down to -300.
struct View : ScrollBarControl::Target {
    Point2<int> offset() const override { return o; }
    Dimensions2<int> content_size() const override { return {100, 400}; }
    Dimensions2<int> view_size() const override { return {100, 100}; }
    void set_offset(const Point2<int>& p) override { o = p; }
    bool contains(const Point2<int>&) const override { return false; }
    Point2<int> o{0, 0};
};

struct BarFixture : ::testing::Test {
    BarFixture()
    {
        // The track is what the arrows and the thumb leave free: 116 - 2 * 16 - 16 = 68 pixels for
        // 300 of offset.
        bar.set_dimensions({16, 116});
        bar.set_arrow_image(std::make_shared<Sexy::MemoryImage>(16, 16), 0, 0);
        bar.set_arrow_image(std::make_shared<Sexy::MemoryImage>(16, 16), 1, 0);
        bar.set_thumb_image(std::make_shared<Sexy::MemoryImage>(16, 16), 0);
        bar.set_target(&view);
    }
    View view;
    ScrollBarControl bar{1};
};

TEST_F(BarFixture, ScrollsWithinTheContent)
{
    // One step is 20 pixels and a negative count moves towards the end: -2 gives -40.
    bar.scroll_by(0, -2, true);
    EXPECT_EQ(view.o.y(), -40);
    // Five steps back would reach 60, so the offset stops at 0.
    bar.scroll_by(0, 5, true);
    EXPECT_EQ(view.o.y(), 0);
    bar.scroll_by(0, -100, true);
    EXPECT_EQ(view.o.y(), -300);
    EXPECT_EQ(bar.thumb().position().y(), 16 + 68);
    // scroll_to takes a positive distance from the start and limits it as well: -50 becomes 0, and
    // 150 becomes offset -150.
    bar.scroll_to(-50);
    EXPECT_EQ(view.o.y(), 0);
    bar.scroll_to(150);
    EXPECT_EQ(view.o.y(), -150);
    // At offset -150 the view spans 150 to 250, which holds 160 but not 100.
    EXPECT_TRUE(bar.is_in_view(160));
    EXPECT_FALSE(bar.is_in_view(100));
    // 34 is half of the 68 pixel track, and half of 300 is 150.
    bar.move_thumb_to(16 + 34);
    EXPECT_EQ(view.o.y(), -150);
}

TEST_F(BarFixture, AHeldArrowRepeats)
{
    // The first update moves one step to -180. The next three wait, then the fifth and sixth move
    // two steps each, to -140 and -100.
    view.o = {0, -200};
    bar.first_arrow().set_selected(true);
    std::vector<int> ys;
    for (int i = 0; i < 6; ++i) {
        bar.update(0.125f);
        ys.push_back(view.o.y());
    }
    EXPECT_EQ(ys, (std::vector<int>{-180, -180, -180, -180, -140, -100}));
}

// Arrows and thumb 16 high in a bar 48 high: the thumb fills its track.
TEST_F(BarFixture, ATrackOfLengthZeroKeepsTheTargetAndTheThumbAtTheStart)
{
    bar.set_dimensions({16, 48});
    bar.update(0);
    view.o = {0, -100};
    bar.move_thumb_to(40);
    EXPECT_EQ(view.o.y(), -100);
    EXPECT_EQ(bar.thumb().position().y(), 16);
    // Steps do not depend on the track: the target moves by 20 while the thumb stays.
    bar.scroll_by(0, -1, true);
    EXPECT_EQ(view.o.y(), -120);
    EXPECT_EQ(bar.thumb().position().y(), 16);
}

TEST(ScrollBar, AnOrientationOtherThanZeroOrOneIsInert)
{
    View view;
    ScrollBarControl bar(5);
    bar.set_target(&view);
    bar.scroll_by(0, -1, true);
    bar.update(0.1f);
    EXPECT_EQ(view.o.y(), 0);
}

} // namespace
