// Edit boxes: the character filter, Enter, change reports, the limits, selecting by keys and by
// the mouse, the clipboard, undo, and text typed through SDL.
#include "tovak/popcap/gui/EditBox.h"
#include "SkinImages.h"
#include "TestFont.h"
#include "sexy/Clipboard.h"
#include "sexy/CommandLine.h"
#include "sexy/Flags.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "sexy/SdlTestInput.h"
#include "sexy/SexyAppBase.h"
#include "sexy/WidgetContainer.h"
#include "sexy/WidgetManager.h"
#include "tests/platform/sexy/SdlApp.h"
#include "win32/Clock.h"

#include <gtest/gtest.h>

using namespace tovak::popcap;

namespace {

void type(EditBox& box, const std::wstring& text)
{
    for (wchar_t c : text)
        box.KeyChar(c);
}

TEST(EditBox, AFilterRefusingDigitsAndEnter)
{
    Sexy::WidgetContainer parent;
    EditBox box(&parent);
    box.set_char_filter([](wchar_t c) { return !(c >= L'0' && c <= L'9'); });
    std::vector<std::wstring> entered;
    box.set_on_enter([&](const std::wstring& t) { entered.push_back(t); });
    int changes = 0;
    box.set_on_change([&] { ++changes; });
    type(box, L"a1b");
    EXPECT_EQ(box.text(), L"ab");
    box.KeyChar(13);
    EXPECT_EQ(entered, std::vector<std::wstring>{L"ab"});
    EXPECT_EQ(box.text(), L"ab");
    box.Update();
    EXPECT_EQ(changes, 1);
    type(box, L"7");
    box.Update();
    EXPECT_EQ(changes, 1); // a dropped digit is no change
    box.set_text(L"ab");
    box.Update();
    EXPECT_EQ(changes, 1);
}

TEST(EditBox, LimitsEditingKeysAndTheRegistry)
{
    Sexy::WidgetContainer parent;
    int id = 0;
    {
        EditBox box(&parent);
        id = box.mId;
        EXPECT_TRUE(parent.HasWidget(&box));
        box.set_max_chars(3);
        type(box, L"abcd");
        EXPECT_EQ(box.text(), L"abc");
        box.KeyDown(Sexy::KEYCODE_LEFT);
        box.KeyDown(Sexy::KEYCODE_BACK);
        EXPECT_EQ(box.text(), L"ac");
        box.SetSelection(0, 2);
        type(box, L"z");
        EXPECT_EQ(box.text(), L"z");
        box.set_font(std::make_shared<guitest::TestFont>());
        box.Resize(0, 0, 60, 24);
        Sexy::MemoryImage target(60, 24);
        Sexy::Graphics g(&target);
        box.Draw(&g);
    }
    EXPECT_TRUE(parent.mWidgets.empty());
    EXPECT_FALSE(impl::EditBoxRegistry::instance().listener()->AllowChar(id, L'a'));
}

TEST(EditBox, TheLookFromTheSkinWithAndWithoutABackgroundImage)
{
    testsupport::TempDir dir;
    const char* colours = "<background color=\"1; 2; 3\"/><border color=\"4; 5; 6\"/><text color=\"7; 8; 9\"/>";
    guitest::SkinImages skin(dir,
                             std::string("<root><box position=\"5; 6\" dimensions=\"80; 20\">") + colours +
                                 "</box><plain>" + colours + "</plain></root>",
                             "<root/>", {{"root/box", std::make_shared<Sexy::MemoryImage>(80, 20)}});
    ASSERT_TRUE(skin.ok());
    Sexy::WidgetContainer parent;
    const auto rgba = [](const Sexy::Color& c) { return std::vector<int>{c.mRed, c.mGreen, c.mBlue, c.mAlpha}; };

    // Over a background image the background and border stay transparent.
    EditBox box(&parent, "root/box");
    EXPECT_TRUE(parent.HasWidget(&box));
    EXPECT_EQ(std::vector<int>({box.mX, box.mY, box.mWidth, box.mHeight}), std::vector<int>({5, 6, 80, 20}));
    EXPECT_EQ(rgba(box.mColors[EditBox::COLOR_BKG]), std::vector<int>({0, 0, 0, 0}));
    EXPECT_EQ(rgba(box.mColors[EditBox::COLOR_OUTLINE]), std::vector<int>({0, 0, 0, 0}));
    EXPECT_EQ(rgba(box.mColors[EditBox::COLOR_TEXT]), std::vector<int>({7, 8, 9, 255}));
    EXPECT_EQ(rgba(box.mColors[EditBox::COLOR_HILITE]), std::vector<int>({0, 0, 255, 255})); // none in the skin

    EditBox plain(&parent, "root/plain");
    EXPECT_EQ(rgba(plain.mColors[EditBox::COLOR_BKG]), std::vector<int>({1, 2, 3, 255}));
    EXPECT_EQ(rgba(plain.mColors[EditBox::COLOR_OUTLINE]), std::vector<int>({4, 5, 6, 255}));
}

// A focused box in a widget manager that knows which modifier keys are held; the manager lets its
// widgets take the focus, as an active screen does.
struct FocusedBox : ::testing::Test {
    FocusedBox()
    {
        wm.mWidgetFlags |= Sexy::WIDGETFLAGS_ALLOW_FOCUS | Sexy::WIDGETFLAGS_ALLOW_MOUSE;
        box.set_font(std::make_shared<guitest::TestFont>()); // 10 pixels a character
        box.Resize(0, 0, 200, 24);
        wm.SetFocus(&box);
    }
    void chord(Sexy::KeyCode modifier, Sexy::KeyCode key)
    {
        wm.KeyDown(modifier);
        wm.KeyDown(key);
        wm.KeyUp(key);
        wm.KeyUp(modifier);
    }
    static Sexy::KeyCode letter(char c) { return static_cast<Sexy::KeyCode>(c); }
    Sexy::WidgetManager wm{nullptr};
    EditBox box{&wm};
};

TEST_F(FocusedBox, ShiftSelectsAndTheClipboardCopiesCutsAndPastes)
{
    box.set_text(L"hidden key");
    chord(Sexy::KEYCODE_SHIFT, Sexy::KEYCODE_HOME);
    EXPECT_EQ(box.mHilitePos, 10);
    EXPECT_EQ(box.mCursorPos, 0);
    box.KeyDown(Sexy::KEYCODE_END);
    wm.KeyDown(Sexy::KEYCODE_SHIFT);
    for (int i = 0; i < 3; ++i)
        wm.KeyDown(Sexy::KEYCODE_LEFT);
    wm.KeyUp(Sexy::KEYCODE_SHIFT);
    chord(Sexy::KEYCODE_CONTROL, letter('C'));
    EXPECT_EQ(Sexy::GetClipboard(), L"key");
    EXPECT_EQ(box.text(), L"hidden key");
    chord(Sexy::KEYCODE_CONTROL, letter('X'));
    EXPECT_EQ(box.text(), L"hidden ");
    EXPECT_EQ(box.mHilitePos, -1);
    wm.KeyDown(Sexy::KEYCODE_HOME);
    chord(Sexy::KEYCODE_CONTROL, letter('V'));
    EXPECT_EQ(box.text(), L"keyhidden ");
    EXPECT_EQ(box.mCursorPos, 3);

    // A paste takes the first line, asks the filter about each character and stops at the limit.
    box.set_text(L"");
    box.set_char_filter([](wchar_t c) { return c != L'x'; });
    box.set_max_chars(4);
    Sexy::SetClipboard(L"axbcde\nsecond");
    chord(Sexy::KEYCODE_CONTROL, letter('V'));
    EXPECT_EQ(box.text(), L"abcd");
    chord(Sexy::KEYCODE_CONTROL, letter('A'));
    chord(Sexy::KEYCODE_SHIFT, Sexy::KEYCODE_INSERT); // the selection is replaced
    EXPECT_EQ(box.text(), L"abcd");
    EXPECT_EQ(box.mCursorPos, 4);
}

TEST_F(FocusedBox, UndoTakesBackARunOfTypingAndThenRedoesIt)
{
    box.set_text(L"ab");
    type(box, L"cd");
    wm.KeyDown(Sexy::KEYCODE_BACK);
    EXPECT_EQ(box.text(), L"abc");
    chord(Sexy::KEYCODE_CONTROL, letter('Z'));
    EXPECT_EQ(box.text(), L"abcd");
    chord(Sexy::KEYCODE_CONTROL, letter('Z'));
    EXPECT_EQ(box.text(), L"abc");
    chord(Sexy::KEYCODE_CONTROL, letter('Z'));
    type(box, L"ef"); // one run, taken back at once
    EXPECT_EQ(box.text(), L"abcdef");
    chord(Sexy::KEYCODE_CONTROL, letter('Z'));
    EXPECT_EQ(box.text(), L"abcd");
    EXPECT_EQ(box.mCursorPos, 4);

    // A text set from outside is not taken back; an undo the listener refuses changes nothing.
    box.set_text(L"new");
    chord(Sexy::KEYCODE_CONTROL, letter('Z'));
    EXPECT_EQ(box.text(), L"new");
    struct Refusing : EditBox {
        using EditBox::EditBox;
        bool allow_text(const std::wstring& t) override { return t != L"new"; }
    };
    Refusing picky(&wm);
    picky.set_text(L"new");
    type(picky, L"s");
    wm.SetFocus(&picky);
    chord(Sexy::KEYCODE_CONTROL, letter('Z'));
    EXPECT_EQ(picky.text(), L"news");
}

TEST_F(FocusedBox, TheMouseSetsTheCursorAndDragsASelection)
{
    box.set_text(L"abcdef");
    // Characters start 4 pixels in; a press goes to the nearest boundary.
    const struct {
        int x, pos;
    } presses[] = {{0, 0}, {8, 0}, {9, 1}, {38, 3}, {63, 6}, {150, 6}};
    for (const auto& p : presses) {
        box.MouseDown(p.x, 10, 0, 1);
        EXPECT_EQ(box.mCursorPos, p.pos) << p.x;
        EXPECT_EQ(box.mHilitePos, -1) << p.x;
    }
    box.MouseDown(14, 10, 0, 1);
    box.MouseDrag(44, 10);
    EXPECT_EQ(box.mHilitePos, 1);
    EXPECT_EQ(box.mCursorPos, 4);
    box.MouseDrag(14, 10);
    EXPECT_EQ(box.mHilitePos, -1); // back where it started: nothing selected
    box.MouseDown(64, 10, 1, -1);  // the right button leaves the cursor
    EXPECT_EQ(box.mCursorPos, 1);
    wm.KeyDown(Sexy::KEYCODE_SHIFT);
    box.MouseDown(34, 10, 0, 1);
    EXPECT_EQ(box.mHilitePos, 1);
    EXPECT_EQ(box.mCursorPos, 3);
}

TEST(EditBox, SdlTextInputReachesTheFocusedBoxAndCopiesGoToSdl)
{
    auto app = sdltest::open_sdl_app();
    {
        app->mWidgetManager->mWidgetFlags |= Sexy::WIDGETFLAGS_ALLOW_FOCUS;
        EditBox box(app->mWidgetManager);
        box.Resize(10, 10, 200, 24);
        app->mWidgetManager->SetFocus(&box);
        if (!Sexy::PushSdlText("h\xC3\xA9"))
            GTEST_SKIP() << "no SDL events here";
        ASSERT_TRUE(Sexy::PushSdlText("\xF0\x9F\x94\x91")); // a character outside the basic plane
        app->RunPasses(2);
        EXPECT_EQ(box.text(), std::wstring(L"h\u00E9") + wchar_t(0xD83D) + wchar_t(0xDD11));
        // The clipboard is SDL's while SDL runs, in UTF-8 there.
        box.SetSelection(0, 4);
        box.Copy();
        EXPECT_EQ(Sexy::GetClipboard(), box.text());
    }
}

} // namespace
