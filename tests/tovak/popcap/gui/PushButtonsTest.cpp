// Push buttons: the image shown per state, the check button's order of callbacks and the bevel.
#include "tovak/popcap/gui/PushButtons.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"

#include <gtest/gtest.h>

using namespace tovak::popcap;

namespace {

// Keeps one Input for the whole test, so the cursor that move sets is still there when click
// builds its events.
struct Pointer {
    template <typename Button>
    void move(Button& b, int x, int y)
    {
        // The cursor is set before the event is built; the event carries zero movement, so the
        // position has to come from the input.
        input.set_cursor_position({x, y});
        PositionEvent e(input, 0, 0);
        b.process_event(e);
    }
    template <typename Button>
    void click(Button& b)
    {
        // Press and release carry no position of their own: a test calls move first, or the button
        // is not under the cursor.
        SelectPressEvent press(input, false, -1);
        b.process_event(press);
        SelectReleaseEvent release(input, -1);
        b.process_event(release);
    }
    Input input;
};

TEST(ImagePushButton, ImagesPerState)
{
    auto normal = std::make_shared<Sexy::MemoryImage>(4, 4), selected = std::make_shared<Sexy::MemoryImage>(4, 4);
    ImagePushButton button;
    button.set_dimensions({10, 10});
    button.set_normal_image(normal);
    button.set_selected_image(selected);
    Pointer p;
    p.move(button, 5, 5);
    EXPECT_EQ(button.shown_image(), normal); // no active image: the normal one
    SelectPressEvent press(p.input, false, -1);
    button.process_event(press);
    EXPECT_EQ(button.shown_image(), selected);
    // The release comes at 50, 50, outside the 10 by 10 button, and must still end the pressed
    // look.
    p.move(button, 50, 50);
    SelectReleaseEvent release(p.input, -1);
    button.process_event(release);
    EXPECT_EQ(button.shown_image(), normal);
}

TEST(ImageCheckButton, ClickCallsTheClickThenTheChange)
{
    ImageCheckButton button(nullptr, "check");
    button.set_dimensions({10, 10});
    auto hover = std::make_shared<Sexy::MemoryImage>(4, 4);
    // No other image is given, so finding this one later proves that the button is both checked
    // and under the pointer.
    button.set_checked_active_image(hover);
    std::vector<std::string> log;
    // Both callbacks write to one log, which makes their order comparable.
    button.set_on_click([&] { log.push_back("click"); });
    button.set_on_check_changed([&](bool on) { log.push_back(on ? "changed:true" : "changed:false"); });
    Pointer p;
    p.move(button, 5, 5);
    p.click(button);
    EXPECT_EQ(log, (std::vector<std::string>{"click", "changed:true"}));
    EXPECT_TRUE(button.is_checked());
    EXPECT_EQ(button.shown_image(), hover);
    // The button is already checked, so setting it again reports no change and the log stays at
    // two entries.
    button.set_checked(true);
    EXPECT_EQ(log.size(), 2u);
}

TEST(WinPushButton, AnEmptyLabelDrawsOnlyTheBevel)
{
    WinPushButton button;
    button.set_dimensions({10, 8});
    Sexy::MemoryImage target(10, 8);
    Sexy::Graphics g(&target);
    button.draw(g);
    // Pixels lie row by row, 10 to a row: (9, 4) is index 49.
    auto at = [&](int x, int y) { return target.GetBits()[y * 10 + x]; };
    EXPECT_EQ(at(5, 4), 0xFFD4D0C8u);
    EXPECT_EQ(at(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(at(0, 4), 0xFFFFFFFFu);
    EXPECT_EQ(at(9, 4), 0xFF404040u);
    EXPECT_EQ(at(4, 7), 0xFF404040u);
    // The bevel is two pixels deep on the right and bottom: x 9 is the dark edge, x 8 the lighter
    // shade inside it.
    EXPECT_EQ(at(8, 4), 0xFF808080u);
    EXPECT_EQ(at(4, 6), 0xFF808080u);
}

} // namespace
