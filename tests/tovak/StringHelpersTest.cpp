/*
 * Drives the string helpers, and with them rounding, points and the throwing helpers, through
 * inputs with exact results. Several tests loop over a local Case array and print the input on
 * failure, so a new case is usually one more row. The conversion tests reuse their output strings
 * across calls: a success replaces the old content, while a failure must leave it as it was.
 */
#include "tovak/StringHelpers.h"
#include "tovak/Math.h"
#include "tovak/Point2.h"
#include "tovak/StandardErrors.h"

#include <gtest/gtest.h>

#include <deque>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <vector>

using namespace tovak;

namespace {

TEST(ReplaceKeys, EveryOccurrenceInKeyOrder)
{
    struct Case {
        const char* text;
        KeyMap keys;
        const char* expected;
    };
    // In "%%a%a%" the key "%a%" sits at index 1; removing it joins the leading "%" to the trailing
    // "a%", a new "%a%" that a scan going on from index 1 would miss.
    const Case cases[] = {
        {"%n% of %n% of %n%", {{"%n%", "7"}}, "7 of 7 of 7"},
        {"page %current_page%", {{"%total_pages%", "9"}}, "page %current_page%"},
        {"", {{"%a%", "x"}}, ""},
        // The first key's replacement holds the second key, which comes later: replaced too.
        {"[%a%]", {{"%a%", "%b%!"}, {"%b%", "B"}}, "[B!]"},
        // ... and not when the second key comes earlier.
        {"[%b%]", {{"%a%", "A"}, {"%b%", "%a%"}}, "[%a%]"},
        // A search from the start finds an occurrence the replacement completes with the text before it.
        {"%%a%a%", {{"%a%", ""}}, ""},
        // A replacement that holds its own key is put in once per occurrence.
        {"x %k% y %k%", {{"%k%", "<%k%>"}}, "x <%k%> y <%k%>"},
        {"%k%%k%", {{"%k%", "%k%"}}, "%k%%k%"},
        // An empty key matches nothing.
        {"abc", {{"", "x"}}, "abc"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        replace_keys(text, c.keys);
        EXPECT_EQ(text, c.expected) << "text \"" << c.text << '"';
    }
}

TEST(ReplaceKeys, WideTextAndSetKey)
{
    WideKeyMap keys;
    set_key(keys, L"%current_page%", L"2");
    // A number is stored as its text, 10 as "10" and 1.5 as "1.5"; a null pointer is stored as
    // empty text, so %null% vanishes from the result.
    set_key(keys, std::wstring(L"%total_pages%"), 10);
    set_key(keys, L"%scale%", std::wstring(L"x"));
    set_key(keys, std::wstring(L"%scale%"), 1.5); // overwrites
    set_key(keys, L"%null%", static_cast<const wchar_t*>(nullptr));
    std::wstring text = L"%current_page% / %total_pages% at %scale%%null%";
    replace_keys(text, keys);
    EXPECT_EQ(text, L"2 / 10 at 1.5");

    std::wstring looping = L"%k%";
    // Rescanning the inserted text would never end here, as the replacement holds its own key
    // twice.
    replace_keys(looping, WideKeyMap{{L"%k%", L"%k%%k%"}});
    EXPECT_EQ(looping, L"%k%%k%");

    KeyMap narrow;
    set_key(narrow, "%a%", "1");
    set_key(narrow, "%b%", std::string("2"));
    set_key(narrow, "%a%", "3");
    EXPECT_EQ(narrow, (KeyMap{{"%a%", "3"}, {"%b%", "2"}}));
}

TEST(CodePages, ConversionsBothWays)
{
    std::wstring wide;
    // Length -1 reads up to the terminator; the result counts wide characters, so the 12 UTF-8
    // bytes of the six letters give 6.
    EXPECT_EQ(to_wide("Привет", -1, wide, code_page_utf8), 6);
    EXPECT_EQ(wide, L"Привет");
    std::string narrow;
    EXPECT_EQ(to_narrow(wide.c_str(), narrow, code_page_1251), 6);
    EXPECT_EQ(narrow, "\xCF\xF0\xE8\xE2\xE5\xF2");
    EXPECT_EQ(to_wide(narrow.data(), static_cast<int>(narrow.size()), wide, code_page_1251), 6);
    EXPECT_EQ(wide, L"Привет");

    // The ANSI code page is UTF-8; an explicit length may stop early.
    EXPECT_EQ(to_wide("caf\xC3\xA9 au lait", 5, wide), 4);
    EXPECT_EQ(wide, L"caf\u00E9");
    // The length counts wchar_t units, here one per code point: two bytes for U+00E9 and four for
    // U+1F600 make 6.
    EXPECT_EQ(to_narrow(L"\u00E9\U0001F600", 2, narrow, code_page_ansi), 6);
    EXPECT_EQ(narrow, "\xC3\xA9\xF0\x9F\x98\x80");

    // Sequences past the last code point are invalid input: each gives the replacement character.
    EXPECT_EQ(to_wide("a\xF4\x90\x80\x80"
                      "b\xF7\xBF\xBF\xBF",
                      -1, wide, code_page_utf8),
              4);
    EXPECT_EQ(wide, L"a\uFFFDb\uFFFD");
    // F4 8F BF BF is U+10FFFF, the last code point, so it converts; F4 90 80 80 above would be one
    // past it.
    EXPECT_EQ(to_wide("\xF4\x8F\xBF\xBF", -1, wide, code_page_utf8), 1);
    EXPECT_EQ(wide, std::wstring(1, wchar_t(0x10FFFF)));
}

TEST(CodePages, FailuresLeaveTheOutputAlone)
{
    // Both strings start with a marker text: -1 has to mean that the output was not touched, for
    // empty or null input, a zero length and an unknown code page alike.
    std::wstring wide = L"kept";
    std::string narrow = "kept";
    EXPECT_EQ(to_wide("", -1, wide, code_page_utf8), -1);
    EXPECT_EQ(to_wide("abc", 0, wide), -1);
    EXPECT_EQ(to_wide(nullptr, 3, wide), -1);
    EXPECT_EQ(to_wide("abc", 3, wide, 12345), -1);
    EXPECT_EQ(to_narrow(L"", narrow), -1);
    EXPECT_EQ(to_narrow(L"abc", 3, narrow, 12345), -1);
    EXPECT_EQ(wide, L"kept");
    EXPECT_EQ(narrow, "kept");
}

TEST(CodePages, UnconvertibleCharactersAreReplaced)
{
    std::string narrow;
    EXPECT_EQ(to_narrow(L"a\u4E2Db", narrow, code_page_1251), 3);
    EXPECT_EQ(narrow, "a?b");
    std::wstring wide;
    // A stray continuation byte and a sequence cut off at the end.
    EXPECT_EQ(to_wide("a\x80z\xD0", -1, wide, code_page_utf8), 4);
    EXPECT_EQ(wide, L"a\uFFFDz\uFFFD");
    // Long texts pass through the converter's buffer in pieces.
    std::wstring long_wide(5000, L'\u0436');
    EXPECT_EQ(to_narrow(long_wide.c_str(), narrow, code_page_utf8), 10000);
    EXPECT_EQ(to_wide(narrow.data(), -1, wide, code_page_utf8), 5000);
    EXPECT_EQ(wide, long_wide);
}

// Texts spelt in UTF-8 in our sources, in the game's code page; an empty one stays empty, a
// character the code page lacks becomes '?'.
TEST(CodePages, Utf8TextsInCodePage1251)
{
    EXPECT_EQ(utf8_to_1251("\xD0\x92\xD1\x81\xD1\x82\xD0\xB0\xD0\xB2\xD0\xBA\xD0\xB0 page"),
              "\xC2\xF1\xF2\xE0\xE2\xEA\xE0 page"); // "Вставка"
    EXPECT_EQ(utf8_to_1251(""), "");
    // The literal is split because a 'b' right after \xAD would be read as another hex digit of
    // the escape.
    EXPECT_EQ(utf8_to_1251("a\xE4\xB8\xAD"
                           "b"),
              "a?b");
}

// The game's 8-bit texts widened: ASCII as it is, UTF-8 decoded, anything else byte for byte.
TEST(CodePages, WidenUtf8)
{
    // Bytes that are not valid UTF-8 become the characters of the same value, so "ab\xC3" ends in
    // U+00C3 and not in a replacement character. The check is strict: an overlong form (C0 AF for
    // '/') and an encoded surrogate (ED A0 80) count as invalid too.
    const struct {
        const char* name;
        std::string text;
        std::wstring wide;
    } cases[] = {
        {"ascii", "Map 12/3 %n", L"Map 12/3 %n"},
        {"empty", "", L""},
        {"german",
         "Troph\xC3\xA4"
         "en \xC3\x9F",
         L"Troph\u00E4en \u00DF"},
        {"cyrillic", "\xD0\x92\xD1\x81\xD1\x82\xD0\xB0\xD0\xB2\xD0\xBA\xD0\xB0",
         L"\u0412\u0441\u0442\u0430\u0432\u043A\u0430"},
        {"beyond the basic plane", "a\xF0\x9F\x8E\xB2", std::wstring(L"a") + wchar_t(0x1F3B2)},
        {"latin-1 byte",
         "Troph\xE4"
         "en",
         L"Troph\u00E4en"},
        {"cut sequence", "ab\xC3", L"ab\u00C3"},
        {"overlong slash", "\xC0\xAF", L"\u00C0\u00AF"},
        {"surrogate", "\xED\xA0\x80", L"\u00ED\u00A0\u0080"},
        {"inner nul", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(widen_utf8(c.text), c.wide) << c.name;
}

TEST(StringHelpers, LowerCase)
{
    EXPECT_EQ(lower_case(std::string("DATA\\Objects\\Key.PNG"), std::locale::classic()), "data\\objects\\key.png");
    EXPECT_EQ(lower_case(std::wstring(L"ABC"), std::locale::classic()), L"abc");
}

TEST(StringHelpers, SplitCompressesRunsOfTheSeparator)
{
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    // A run of separators counts as one, yet the text before and after it is still a piece: ",,"
    // is one run between two empty pieces.
    const Case cases[] = {
        {"a,,b", {"a", "b"}}, {"a,b,c", {"a", "b", "c"}}, {",a", {"", "a"}}, {"a,,", {"a", ""}},
        {"", {""}},           {",,", {"", ""}},           {"abc", {"abc"}},
    };
    for (const Case& c : cases) {
        // The old entry must be gone afterwards: split_by_any replaces the container's content.
        std::vector<std::string> out{"stale"};
        split_by_any(c.text, ',', out);
        EXPECT_EQ(out, c.pieces) << '"' << c.text << '"';
    }
    std::deque<std::string> other;
    split_by_any("1; 2", ' ', other);
    EXPECT_EQ(other, (std::deque<std::string>{"1;", "2"}));
}

TEST(StringHelpers, SplitAtKeepsEveryPiece)
{
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    // Nothing is merged here: "a//b" has an empty piece between its two separators, which
    // split_by_any would drop.
    const Case cases[] = {
        {"a//b", {"a", "", "b"}}, {"/a", {"", "a"}}, {"a/", {"a", ""}}, {"", {""}}, {"abc", {"abc"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(split_at(c.text, '/'), c.pieces) << '"' << c.text << '"';
}

TEST(StringHelpers, GuidInRegistryForm)
{
    win32::Guid g{};
    // i * 17 gives 00, 11, 22 up to FF at the sixteenth byte, so a swapped or dropped byte shows
    // in the text.
    for (size_t i = 0; i < g.size(); ++i)
        g[i] = static_cast<uint8_t>(i * 17);
    std::ostringstream s;
    write_guid(s, g);
    EXPECT_EQ(s.str(), win32::guid_text(g));
    // The pattern adds what the comparison with guid_text cannot show: braces, upper-case digits
    // and the 8-4-4-4-12 grouping.
    EXPECT_TRUE(std::regex_match(s.str(), std::regex(R"(\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\})")));
}

TEST(Math, RoundsHalfAwayFromZero)
{
    // Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3; adding 0.5 and cutting off would
    // turn -2.5 into -2.
    const std::pair<float, int> cases[] = {{2.5f, 3}, {-2.5f, -3}, {2.4f, 2},   {-2.4f, -2},
                                           {0.0f, 0}, {0.5f, 1},   {-0.5f, -1}, {7.0f, 7}};
    for (auto [v, expected] : cases)
        EXPECT_EQ(math::round_to_int(v), expected) << v;

    math::Point2<float> p(1.5f, -2.0f);
    EXPECT_EQ(p.x(), 1.5f);
    EXPECT_EQ(p.y(), -2.0f);
    EXPECT_EQ(math::Point2<int>(), math::Point2<int>(0, 0));
}

TEST(StandardErrors, ThrowTheStandardKinds)
{
    const SourceLocation here = TOVAK_HERE("StandardErrors.test");
    EXPECT_THROW(throw_logic_error(here, "bad call"), std::logic_error);
    EXPECT_THROW(throw_runtime_error(here, "no luck"), std::runtime_error);
    try {
        throw_domain_error(here, "out of domain");
    } catch (const std::domain_error& e) {
        // what() holds the message alone; the location passed in is not part of it.
        EXPECT_STREQ(e.what(), "out of domain");
    }
}

} // namespace
