// Edit boxes: the character filter, Enter, change reports and the limits.
#include "tovak/popcap/gui/EditBox.h"
#include "TestFont.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "sexy/WidgetContainer.h"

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

} // namespace
