// Slide bars: the percentage, the clamp, dragging and the per-id callbacks.
#include "tovak/popcap/gui/Slidebar.h"
#include "SkinImages.h"

#include "sexy/MemoryImage.h"
#include "sexy/WidgetContainer.h"
#include "tovak/Exception.h"

#include <gtest/gtest.h>

using namespace tovak::popcap;

namespace {

// The 110 pixel track and 10 pixel thumb leave 100 pixels of travel, so on a bar 110 wide one
// pixel of drag is one percent. Bars are locals of the test bodies and so end before the parent
// they register with.
struct SlidebarFixture : ::testing::Test {
    std::shared_ptr<Sexy::MemoryImage> track = std::make_shared<Sexy::MemoryImage>(110, 4);
    std::shared_ptr<Sexy::MemoryImage> thumb = std::make_shared<Sexy::MemoryImage>(10, 10);
    Sexy::WidgetContainer parent;
};

TEST_F(SlidebarFixture, PercentAndClamp)
{
    Slidebar bar(&parent, track, thumb);
    int calls = 0;
    bar.set_on_change([&](int) { ++calls; });
    // Every percentage reads back as itself, also those whose fraction is just below it.
    const std::pair<int, int> cases[] = {{50, 50}, {29, 29}, {57, 57}, {58, 58}, {150, 100}, {-5, 0}};
    // In floating point 0.29 * 100 comes out just under 29, so plain truncation would read back
    // 28. The last two pairs go past the ends and stop at 100 and 0.
    for (auto [in, out] : cases) {
        bar.set_percent(in);
        EXPECT_EQ(bar.percent(), out) << in;
    }
    bar.set_percent(150);
    EXPECT_EQ(bar.GetValue(), 1.0);
    // Rounding to nearest would give 100 here; a value short of the end must not read as full.
    bar.set_value(0.999f);
    EXPECT_EQ(bar.percent(), 99);
    // Setting the value from code never reaches the callback; only dragging does.
    EXPECT_EQ(calls, 0);
}

TEST_F(SlidebarFixture, DraggingTellsOnlyItsOwnCallback)
{
    Slidebar a(&parent, track, thumb), b(&parent, track, thumb);
    EXPECT_NE(a.id(), b.id());
    a.Resize(0, 0, 110, 10);
    std::vector<int> heard_a, heard_b;
    a.set_on_change([&](int p) { heard_a.push_back(p); });
    b.set_on_change([&](int p) { heard_b.push_back(p); });
    // The press holds the thumb 5 pixels from its left edge, so a drag to 34 puts it at 29.
    // Neither the press nor the release adds an entry.
    a.MouseDown(5, 5, 1, 1); // on the thumb at 0
    a.MouseDrag(34, 5);      // 29 of 100 pixels
    a.MouseDrag(55, 5);
    a.MouseUp(55, 5, 1, 1);
    EXPECT_EQ(heard_a, (std::vector<int>{29, 50}));
    EXPECT_TRUE(heard_b.empty());
    EXPECT_TRUE(parent.HasWidget(&a));
}

TEST_F(SlidebarFixture, AGoneSliderIsIgnoredAndLeavesItsParent)
{
    int id = 0;
    {
        Slidebar bar(&parent, track, thumb);
        id = bar.id();
        EXPECT_TRUE(parent.HasWidget(&bar));
    }
    EXPECT_TRUE(parent.mWidgets.empty());
    // The id outlives its bar, and a late event for it must simply find no target. There is
    // nothing to compare: returning normally is the check.
    impl::SliderRegistry::instance().listener()->SliderVal(id, 0.5);
}

TEST_F(SlidebarFixture, FromTheSkin)
{
    testsupport::TempDir dir;
    guitest::SkinImages skin(dir, "<root><bar position=\"3; 4\" dimensions=\"110; 12\"/></root>", "<root/>",
                             {{"root/bar/thumb", thumb}});
    ASSERT_TRUE(skin.ok());
    Slidebar bar(&parent, "root/bar");
    EXPECT_EQ(bar.impl().path, "root/bar");
    EXPECT_EQ(std::vector<int>({bar.mX, bar.mY, bar.mWidth, bar.mHeight}), std::vector<int>({3, 4, 110, 12}));
    EXPECT_TRUE(parent.HasWidget(&bar));
    EXPECT_EQ(bar.mTrackImage, nullptr); // no track image: a slider without a track
    try {
        Slidebar none(&parent, "root/none");
        ADD_FAILURE() << "no error";
    } catch (const tovak::Exception& e) {
        EXPECT_STREQ(e.what(), "Image resource not found: root/none/thumb");
    }
    // The constructor that threw left no child behind, so only the first bar remains.
    EXPECT_EQ(parent.mWidgets.size(), 1u);
}

} // namespace
