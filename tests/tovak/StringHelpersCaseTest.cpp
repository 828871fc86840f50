/*
 * Feeds equal_no_case a table of pairs: letters match across case, but different lengths do not,
 * nor do '[' (0x5B) and '{' (0x7B) or 0xC0 and 0xE0, though both are 0x20 apart.
 */
#include "tovak/StringHelpers.h"

#include <gtest/gtest.h>

namespace {

TEST(StringHelpers, EqualNoCaseIgnoresOnlyAsciiCase)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {{".PNG", ".png", true},   {"Data\\Objects", "DATA\\objects", true},
                          {"", "", true},           {".png", ".pn", false},
                          {".png", ".pngx", false}, {"[", "{", false},
                          {"\xC0", "\xE0", false},  {"a1", "A1", true}};
    for (const Case& c : cases)
        EXPECT_EQ(tovak::equal_no_case(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

} // namespace
