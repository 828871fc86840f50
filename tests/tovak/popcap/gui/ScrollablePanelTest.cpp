// The scrollable panel: bars by size, the held-arrow repeat, the wheel and touch dragging.
#include "tovak/popcap/gui/ScrollablePanel.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"

#include <gtest/gtest.h>

using namespace tovak::popcap;

namespace {

struct PanelFixture : ::testing::Test {
    PanelFixture()
    {
        panel.set_dimensions({100, 100});
        content.set_dimensions({100, 400});
        for (int a = 0; a < 4; ++a)
            panel.set_arrow_image(std::make_shared<Sexy::MemoryImage>(16, 16), a, 0);
        for (int b = 0; b < 2; ++b)
            panel.set_thumb_image(std::make_shared<Sexy::MemoryImage>(16, 16), b, 0);
        panel.set_content(&content);
    }
    ScrollablePanel panel;
    Control content;
};

TEST_F(PanelFixture, AHeldArrowStepsOnceThenTwiceAtEveryRepeat)
{
    panel.update(0);
    EXPECT_TRUE(panel.is_bar_shown(1));
    EXPECT_FALSE(panel.is_bar_shown(0));
    content.set_position({0, -200});
    panel.arrow(ScrollablePanel::up).set_selected(true);
    std::vector<int> ys;
    for (int i = 0; i < 9; ++i) {
        panel.update(0.125f);
        ys.push_back(content.position().y());
    }
    EXPECT_EQ(ys, (std::vector<int>{-180, -180, -180, -180, -140, -100, -60, -20, 0}));
}

TEST_F(PanelFixture, ReleasingClearsTheTimer)
{
    panel.update(0);
    content.set_position({0, -200});
    ImagePushButton& up = panel.arrow(ScrollablePanel::up);
    up.set_selected(true);
    panel.update(0.1f);
    EXPECT_EQ(content.position().y(), -180);
    up.deselect();
    panel.update(0.1f);
    up.set_selected(true);
    panel.update(0.1f);
    EXPECT_EQ(content.position().y(), -160);
}

// Arrows and thumb 16 high in a panel 48 high: dragging a thumb that fills its track moves nothing.
TEST_F(PanelFixture, ATrackOfLengthZeroKeepsTheContent)
{
    panel.set_dimensions({100, 48});
    panel.update(0);
    content.set_position({0, -100});
    panel.scroll_by(0, 0, true);
    EXPECT_EQ(panel.thumb(1).position().y(), 16);
    Input input;
    input.set_cursor_position({90, 20});
    SelectPressEvent press(input, false, 0);
    panel.process_event(press);
    input.set_cursor_position({90, 40});
    PositionEvent drag(input, 0, 20);
    panel.process_event(drag);
    EXPECT_EQ(panel.thumb(1).position().y(), 16);
    EXPECT_EQ(content.position().y(), -100);
}

// The default arrows point their own ways: the tip of each triangle is black, the opposite side
// of it the face colour.
TEST(ScrollablePanel, DefaultArrowsPointTheirWays)
{
    ScrollablePanel panel;
    panel.set_default_images();
    const struct {
        int arrow, tip_x, tip_y, base_x, base_y;
    } arrows[] = {{ScrollablePanel::up, 7, 6, 7, 10},
                  {ScrollablePanel::down, 7, 9, 7, 5},
                  {ScrollablePanel::left, 5, 7, 9, 7},
                  {ScrollablePanel::right, 9, 7, 5, 7}};
    for (const auto& a : arrows) {
        auto* image = dynamic_cast<Sexy::MemoryImage*>(panel.arrow(a.arrow).normal_image().get());
        ASSERT_NE(image, nullptr) << a.arrow;
        EXPECT_EQ(panel.arrow(a.arrow).dimensions(), (tovak::math::Dimensions2<int>{16, 16}));
        EXPECT_EQ(image->GetBits()[a.tip_y * 16 + a.tip_x], 0xFF000000u) << a.arrow;
        EXPECT_EQ(image->GetBits()[a.base_y * 16 + a.base_x], 0xFFD4D0C8u) << a.arrow;
    }
    auto* thumb = dynamic_cast<Sexy::MemoryImage*>(panel.thumb(1).selected_image().get());
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->GetBits()[1 * 16 + 1], 0xFFFFFFFFu); // the raised bevel in every state
}

TEST_F(PanelFixture, WheelAndTouchDrag)
{
    panel.update(0);
    Input input;
    input.set_cursor_position({50, 50});
    WheelEvent wheel(input, -120);
    EXPECT_TRUE(panel.process_event(wheel).handled);
    EXPECT_EQ(content.position().y(), -20);

    ScrollablePanel::TouchScrollHandler touch(&panel);
    input.touch_down(1);
    SelectPressEvent press(input, false, 1);
    touch.process_event(press);
    input.set_cursor_position({50, 46});
    PositionEvent small(input, 0, -4, 1);
    EXPECT_FALSE(touch.process_event(small).handled);
    EXPECT_EQ(content.position().y(), -20);
    input.set_cursor_position({50, 45});
    PositionEvent enough(input, 0, -1, 1);
    EXPECT_TRUE(touch.process_event(enough).handled);
    EXPECT_EQ(content.position().y(), -25);
    SelectReleaseEvent release(input, 1);
    EXPECT_TRUE(touch.process_event(release).handled);
}

} // namespace

// The panel does not own its content: once the content is destroyed the panel forgets it, and
// updates, scrolling, the wheel and a thumb drag touch nothing of it (AddressSanitizer saw each
// of them read the freed control).
TEST(ScrollablePanel, ADestroyedContentIsNeverUsed)
{
    ScrollablePanel panel;
    panel.set_dimensions({100, 100});
    panel.set_default_images();
    auto content = std::make_unique<Control>();
    content->set_dimensions({400, 400});
    panel.set_content(content.get());
    panel.update(0);
    ASSERT_TRUE(panel.is_bar_shown(1));

    Input input;
    input.set_cursor_position({92, 20}); // on the vertical thumb
    SelectPressEvent press(input, false, -1);
    panel.process_event(press);
    content.reset();
    EXPECT_EQ(panel.content(), nullptr);

    panel.update(0.1f);
    panel.scroll_by(0, -20, true);
    input.set_cursor_position({92, 60});
    PositionEvent drag(input, 0, 40);
    EXPECT_FALSE(panel.process_event(drag).handled);
    WheelEvent wheel(input, -120);
    EXPECT_FALSE(panel.process_event(wheel).handled);
    EXPECT_FALSE(panel.wants_event(wheel).interested);
    EXPECT_EQ(panel.thumb(1).position().y(), 16); // where it was before the content went
}
