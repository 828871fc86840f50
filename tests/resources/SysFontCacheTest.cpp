/*
 * Looks fonts up by face and size and checks that equal keys share one object, and that clearing
 * makes the next lookup build a new one.
 */
#include "resources/SysFontCache.h"

#include "sexy/SysFont.h"

#include <gtest/gtest.h>

using tovak::popcap::clear_sys_fonts;
using tovak::popcap::get_sys_font;

TEST(SysFontCache, OneFontPerFaceAndSizeUntilCleared)
{
    auto arial = get_sys_font("Arial", 12);
    ASSERT_NE(arial, nullptr);
    EXPECT_EQ(arial->GetFaceName(), "Arial");
    EXPECT_EQ(arial->GetPointSize(), 12);
    EXPECT_EQ(arial->GetCharSet(), 0);
    EXPECT_FALSE(arial->IsBold() || arial->IsItalic() || arial->IsUnderline());
    EXPECT_EQ(get_sys_font("Arial", 12), arial);
    EXPECT_NE(get_sys_font("Arial", 13), arial);
    EXPECT_NE(get_sys_font("arial", 12), arial); // case matters

    clear_sys_fonts();
    auto again = get_sys_font("Arial", 12);
    // The old font is still held here, so its address cannot be reused and a different pointer
    // proves a new object.
    EXPECT_NE(again, arial);
    EXPECT_EQ(arial->GetFaceName(), "Arial"); // still valid for its holder
}
