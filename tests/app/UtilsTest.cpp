/*
 * Pins the exact results of small helpers for numbers, fitting, file names, font specs, colours,
 * random ranges and screen shape, mostly at their edges. Many helpers write through reference
 * arguments, so variables start with values the call has to replace. The random generator and the
 * screen size source are shared state: tests seed the one before drawing and put the other back
 * after each case.
 */
#include "app/Utils.h"

#include "resources/SysFontCache.h"
#include "sexy/Rand.h"
#include "sexy/SysFont.h"
#include "win32/Display.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tovak;

TEST(Utils, Numbers)
{
    struct Case {
        uint32_t in, out;
    } cases[] = {{0, 1},
                 {1, 1},
                 {2, 2},
                 {3, 4},
                 {1000, 1024},
                 {1024, 1024},
                 {0x80000000u, 0x80000000u},
                 {0x80000001u, 0x80000001u}};
    // A value already a power of two stays, and zero becomes 1. Above 0x80000000 no larger power
    // fits in 32 bits, so the value is left as it is.
    for (const Case& c : cases) {
        uint32_t v = c.in;
        round_up_to_power_of_two(v);
        EXPECT_EQ(v, c.out) << c.in;
    }
    unsigned int u = 9;
    EXPECT_TRUE(parse_uint("  42abc", u));
    EXPECT_EQ(u, 42u);
    // Text without digits still succeeds and overwrites the earlier 42 with 0, so the return value
    // does not tell whether a number was found.
    EXPECT_TRUE(parse_uint("x", u));
    EXPECT_EQ(u, 0u);
    float f = 2.0f;
    clamp(f, 0.0f, 1.0f);
    EXPECT_EQ(f, 1.0f);
}

TEST(Utils, FitScaleCentres)
{
    int w = 200, h = 100, ox = -1, oy = -1;
    // Width limits the fit: 100/200 gives scale 0.5, so the height becomes 50 and (100 - 50) / 2
    // leaves 25 above.
    math::fit_scale(100, 100, w, h, ox, oy);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 50);
    EXPECT_EQ(ox, 0);
    EXPECT_EQ(oy, 25);
    float fw = 200, fh = 100, fox = 0, foy = 0;
    math::fit_scale(100.0f, 100.0f, fw, fh, fox, foy);
    EXPECT_FLOAT_EQ(fh, 50.0f);
    EXPECT_FLOAT_EQ(foy, 25.0f);
    int zw = 0, zh = 10;
    math::fit_scale(100, 100, zw, zh, ox, oy); // no division by zero
    EXPECT_EQ(zw, 0);

    float v[4] = {1, 2, 3, 1};
    // The translation sits in elements 12 to 14, so the vector multiplies as a row: x = 1 * 1 + 1
    // * 10 = 11.
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
    math::transform(v, m);
    EXPECT_FLOAT_EQ(v[0], 11);
    EXPECT_FLOAT_EQ(v[1], 22);
    EXPECT_FLOAT_EQ(v[2], 33);
}

TEST(Utils, FileNamesAndSystemFonts)
{
    EXPECT_EQ(file_name("a/b\\c.png"), "c.png");
    EXPECT_EQ(folder_of("a/b\\c.png"), "a/b\\");
    EXPECT_EQ(base_name("a/b.tar.gz"), "b.tar");
    EXPECT_EQ(file_name("c"), "c");

    std::string face;
    unsigned int size = 0;
    // The requested 70 comes back as 50, while 20 further down passes unchanged.
    EXPECT_TRUE(popcap::parse_sys_font("sys(Arial, 70)", face, size));
    EXPECT_EQ(face, "Arial");
    EXPECT_EQ(size, 50u);
    // Blanks around the face go but those inside stay, and a missing size sets 12 over the 50 left
    // from before.
    EXPECT_TRUE(popcap::parse_sys_font("sys( Times New Roman )", face, size));
    EXPECT_EQ(face, "Times New Roman");
    EXPECT_EQ(size, 12u);
    EXPECT_TRUE(popcap::parse_sys_font("sys(Arial,20)", face, size));
    EXPECT_EQ(size, 20u);
    EXPECT_FALSE(popcap::parse_sys_font("Arial", face, size));
    EXPECT_FALSE(popcap::parse_sys_font("sys(Arial", face, size));

    // A "sys(face, size)" text gives the cached font of that face and size.
    auto font = popcap::sys_font_from_spec("sys(Tahoma, 70)");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetFaceName(), "Tahoma");
    EXPECT_EQ(font->GetPointSize(), 50);
    EXPECT_EQ(popcap::get_sys_font("Tahoma", 50), font);
    EXPECT_EQ(popcap::sys_font_from_spec("Tahoma"), nullptr);
}

TEST(Utils, ColoursAndRandomRanges)
{
    EXPECT_EQ(popcap::white_with_alpha(1.5f).mAlpha, 255);
    // Half of 255 is 127.5; cutting off the fraction would give 127.
    EXPECT_EQ(popcap::white_with_alpha(0.5f).mAlpha, 128);
    EXPECT_EQ(popcap::white_with_alpha(-1.0f).mAlpha, 0);
    EXPECT_EQ(popcap::white_with_alpha(0.5f).mRed, 255);
    EXPECT_EQ(random_between(3.0f, 3.0f), 3.0f);
    // Reversed bounds give the first argument; they are not swapped.
    EXPECT_EQ(random_between(3.0f, 1.0f), 3.0f);
}

TEST(Utils, RandomBetweenDrawsFromTheFrameworksSource)
{
    // k is the framework's next number mod 101, so a seeded framework gives the same steps again.
    Sexy::SRand(2024);
    std::vector<int> expected;
    // Remainders run from 0 to 100, so both ends of the range can be reached: 50 gives 1 + 2 * 50
    // / 100 = 2, and 100 gives 3.
    for (int i = 0; i < 50; ++i)
        expected.push_back(Sexy::Rand() % 101);
    Sexy::SRand(2024);
    for (int i = 0; i < 50; ++i)
        EXPECT_FLOAT_EQ(random_between(1.0f, 3.0f), 1.0f + 2.0f * static_cast<float>(expected[i]) / 100.0f) << i;
    // An empty range draws nothing: the sequence goes on where it was.
    Sexy::SRand(7);
    const int first = Sexy::Rand();
    Sexy::SRand(7);
    random_between(2.0f, 2.0f);
    // Had the empty range drawn a number, this would be the second of the sequence.
    EXPECT_EQ(Sexy::Rand(), first);
}

TEST(Utils, ScreenRatioComesFromThePrimaryScreen)
{
    struct Case {
        int w, h;
        bool wide;
    } cases[] = {{1280, 768, true},  {1024, 768, false},  {1920, 1080, true},  {1366, 768, true},
                 {1280, 800, true},  {1680, 1050, true},  {1280, 1024, false}, {1600, 1200, false},
                 {1440, 960, false}, {1500, 1000, false}, {1024, 0, false}};
    for (const Case& c : cases) {
        auto previous = win32::set_primary_screen_size_source([&] { return win32::ScreenSize{c.w, c.h}; });
        // The two ratios meet halfway at 1.5, and a tie such as 1440x960 counts as not wide.
        // 1680x1050 is 1.6, nearer to 5:3. A height of zero also answers false.
        EXPECT_EQ(popcap::screen_ratio_closer_to(5.0f / 3, 4.0f / 3), c.wide) << c.w << "x" << c.h;
        win32::set_primary_screen_size_source(previous);
    }
}
