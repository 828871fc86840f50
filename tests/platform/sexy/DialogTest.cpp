#include "sexy/Dialog.h"
#include "sexy/DialogWindow.h"
#include "sexy/KeyCodes.h"
#include "sexy/MemoryImage.h"

#include <gtest/gtest.h>

using namespace Sexy;

namespace {

DialogSpec two_buttons_and_a_box()
{
    DialogSpec spec;
    spec.message = "Tell us";
    spec.message_rect = Rect(8, 8, 384, 84);
    spec.text_box = true;
    spec.text_rect = Rect(8, 92, 384, 168);
    spec.text_limit = 5;
    spec.buttons = {{"Continue", Rect(8, 268, 188, 24)}, {"Abort", Rect(204, 268, 188, 24)}};
    return spec;
}

WindowEvent event(WindowEvent::Type type, int x = 0, int y = 0)
{
    WindowEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    return e;
}

WindowEvent typed(uint32_t ch)
{
    WindowEvent e = event(WindowEvent::Char);
    e.ch = ch;
    return e;
}

WindowEvent key(int code)
{
    WindowEvent e = event(WindowEvent::KeyDown);
    e.key = code;
    return e;
}

} // namespace

TEST(Dialog, TypingGoesToTheBoxUpToItsLimit)
{
    Dialog d(two_buttons_and_a_box());
    for (uint32_t ch : {uint32_t('a'), uint32_t(0x0416), uint32_t(7), uint32_t('b')}) // a control character is dropped
        d.Handle(typed(ch));
    d.Handle(key(KEYCODE_RETURN));
    d.Handle(typed('c'));
    d.Handle(typed('d'));
    d.Handle(typed('e')); // past the limit of 5
    EXPECT_EQ(d.Text(), "a\xD0\x96"
                        "b\nc");
    d.Handle(key(KEYCODE_BACK));
    d.Handle(key(KEYCODE_BACK));
    EXPECT_EQ(d.Text(), "a\xD0\x96"
                        "b");
    EXPECT_FALSE(d.Done());
}

TEST(Dialog, AButtonIsPickedByAPressAndReleaseInsideIt)
{
    struct Row {
        int down_x, up_x;
        int picked;
    };
    for (const Row& row : {Row{20, 30, 0}, Row{210, 390, 1}, Row{20, 300, -1}, Row{100, 100, 0}, Row{400, 20, -1}}) {
        Dialog d(two_buttons_and_a_box());
        WindowEvent down = event(WindowEvent::MouseDown, row.down_x, 280);
        WindowEvent up = event(WindowEvent::MouseUp, row.up_x, 280);
        d.Handle(down);
        d.Handle(up);
        EXPECT_EQ(d.Pressed(), row.picked) << row.down_x << " " << row.up_x;
    }
    Dialog closed(two_buttons_and_a_box());
    closed.Handle(event(WindowEvent::Close));
    EXPECT_TRUE(closed.Done());
    EXPECT_EQ(closed.Pressed(), -1);
}

TEST(Dialog, HeadlessNoWindowOpens)
{
    // The tests run on SDL's dummy video: nobody could see a window there.
    DialogWindow window;
    Dialog d(two_buttons_and_a_box());
    EXPECT_FALSE(DialogWindow::DisplayAvailable());
    EXPECT_FALSE(window.Open(d));
    EXPECT_FALSE(window.IsOpen());
}
