/*
 * Runs strings through the code page conversion in both directions, with its replacement for what
 * cannot be converted, and checks how type names are demangled.
 */
#include "win32/CodePage.h"
#include "win32/Process.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace tovak_demangle_test {
// Sits in a named namespace because a type in the unnamed one would demangle with an extra
// "(anonymous namespace)" part.
struct Material {};
} // namespace tovak_demangle_test

namespace {

TEST(CodePage, ConvertsAndReplacesWhatTheTargetLacks)
{
    std::string out;
    // "Привет" in Windows-1251 to UTF-8 and back.
    const std::string cp1251 = "\xCF\xF0\xE8\xE2\xE5\xF2";
    // The length counts bytes, and the number after it is the width of one source unit: 1 here, 4
    // for the UTF-32 text below.
    ASSERT_TRUE(win32::convert_text("UTF-8", "CP1251", cp1251.data(), cp1251.size(), 1, out, "?"));
    EXPECT_EQ(out, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
    std::string back;
    ASSERT_TRUE(win32::convert_text("CP1251", "UTF-8", out.data(), out.size(), 1, back, "?"));
    EXPECT_EQ(back, cp1251);

    // A character Windows-1251 lacks, and bytes that are not UTF-8, become the replacement.
    const std::u32string wide = U"a\u4E2Db";
    std::string narrow;
    ASSERT_TRUE(win32::convert_text("CP1251", "UTF-32LE", wide.data(), wide.size() * 4, 4, narrow, "?"));
    EXPECT_EQ(narrow, "a?b");
    std::string fixed;
    // The replacement is already in the target's encoding: FD FF is U+FFFD in UTF-16LE, so "a" and
    // the bad byte give four bytes.
    ASSERT_TRUE(win32::convert_text("UTF-16LE", "UTF-8", "a\xFF", 2, 1, fixed, std::string_view("\xFD\xFF", 2)));
    EXPECT_EQ(fixed, std::string("a\0\xFD\xFF", 4));

    std::string none;
    EXPECT_FALSE(win32::convert_text("UTF-8", "NO-SUCH-CODE-PAGE", "x", 1, 1, none, "?"));
}

TEST(Process, DemanglesTypeNames)
{
    EXPECT_EQ(win32::demangle(typeid(tovak_demangle_test::Material).name()), "tovak_demangle_test::Material");
    EXPECT_EQ(win32::demangle("not a mangled name"), "not a mangled name");
    EXPECT_EQ(win32::demangle(nullptr), "");
}

} // namespace
