// Spots: rectangle callbacks, text breaking by width, the character reveal and the typing step.
#include "tovak/popcap/gui/Spot.h"
#include "TestFont.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tovak::popcap;
using guitest::TestFont;

namespace {

// Logs one letter per callback, so a test sees both how many ran and in what order.
class CountingSpot : public BasicSpot {
public:
    void on_moved() override { log += "m"; }
    void on_resized() override { log += "r"; }
    std::string log;
};

TEST(BasicSpot, MoveAndResizeCallbacks)
{
    CountingSpot spot;
    spot.set_position({0, 0});
    EXPECT_EQ(spot.log, "m");
    // Unlike the move to {0, 0} above, which is reported, setting an unchanged size is silent.
    spot.set_dimensions({0, 0});
    EXPECT_EQ(spot.log, "m");
    // The arguments are edges, not a size: 1, 2, 11, 22 makes a spot 10 by 20. The move is
    // reported before the resize.
    spot.set_rect(1, 2, 11, 22);
    EXPECT_EQ(spot.log, "mmr");
    // Moving keeps the size, so the right edge becomes 5 + 10 and the bottom 5 + 20.
    spot.set_position({5, 5});
    EXPECT_EQ(spot.rect().right, 15);
    EXPECT_EQ(spot.rect().bottom, 25);
}

// The expected numbers rest on the test font: 10 pixels per character, 20 per line and a baseline
// 16 below the line's top. A spot 100 wide therefore holds ten characters per line.
struct TextSpotFixture : ::testing::Test {
    TextSpotFixture()
    {
        spot.set_font(font);
        spot.set_dimensions({100, 100});
    }
    std::vector<std::wstring> lines()
    {
        std::vector<std::wstring> out;
        for (int i = 0; i < spot.line_count(); ++i)
            out.push_back(spot.line(i));
        return out;
    }
    std::shared_ptr<TestFont> font = std::make_shared<TestFont>();
    TextSpot spot;
};

TEST_F(TextSpotFixture, BreaksByWidth)
{
    struct Case {
        const wchar_t* text;
        bool break_words;
        std::vector<std::wstring> lines;
    };
    const Case cases[] = {
        {L"abcdefghijkl", true, {L"abcdefghij", L"kl"}},
        {L"abcdefghijkl", false, {L"abcdefghijkl"}},
        {L"abcd efgh ijkl", true, {L"abcd efgh", L"ijkl"}},
        {L"a\\nb", true, {L"a", L"b"}},
        {L"a\nb\n", true, {L"a", L"b"}},
    };
    for (const Case& c : cases) {
        // The first two cases share one text, and setting an equal text does not count as a
        // change. Clearing it first makes each case break anew under its own flag.
        spot.set_text(L"");
        spot.set_break_words(c.break_words);
        spot.set_text(c.text);
        EXPECT_EQ(lines(), c.lines) << std::string(c.text, c.text + wcslen(c.text));
    }
    spot.set_text(L"a\\nb");
    // A backslash followed by n breaks the line just as a real newline does. The block is as wide
    // as its widest line, one character, and two lines high.
    EXPECT_EQ(spot.block_size(), (tovak::math::Dimensions2<int>{10, 40}));

    // A spot of width 0 puts every character on a line of its own, with no empty line first.
    spot.set_dimensions({0, 100});
    spot.set_text(L"abc");
    EXPECT_EQ(lines(), (std::vector<std::wstring>{L"a", L"b", L"c"}));
    EXPECT_EQ(spot.block_size(), (tovak::math::Dimensions2<int>{10, 60}));
}

TEST_F(TextSpotFixture, ReplacementsAndTheChangedCallback)
{
    int changes = 0;
    spot.set_text_changed_callback([&] { ++changes; });
    spot.set_text(L"a\\tb");
    EXPECT_EQ(spot.text(), L"a    b");
    // The typed tab turns into four spaces, and the visible count follows the replaced text: 1 + 4
    // + 1.
    EXPECT_EQ(spot.visible_chars(), 6);
    spot.set_text(L"&quot;x&quot;");
    EXPECT_EQ(spot.text(), L"\"x\"");
    spot.set_text(L"plain");
    spot.set_text(L"plain");
    // Four calls but three changes, as the second "plain" equals the text already set.
    EXPECT_EQ(changes, 3);
}

TEST_F(TextSpotFixture, VisibleAndFadingCharacters)
{
    Sexy::MemoryImage image;
    image.Create(10, 10);
    Sexy::Graphics g(&image);
    spot.set_text(L"abcde");
    spot.set_color(Sexy::Color(10, 20, 30, 200));
    spot.set_visible_chars(3);
    // The two characters after the visible three are drawn in a separate call with alpha scaled by
    // the fraction, 200 * 0.5 = 100. They start at x 30, right after "abc", and keep the other
    // color channels.
    spot.set_fading_chars(2, 0.5f);
    spot.draw(&g);
    ASSERT_EQ(font->drawn.size(), 2u);
    EXPECT_EQ(font->drawn[0].text, L"abc");
    EXPECT_EQ(font->drawn[0].y, 16);
    EXPECT_EQ(font->drawn[0].color.mAlpha, 200);
    EXPECT_EQ(font->drawn[1].text, L"de");
    EXPECT_EQ(font->drawn[1].x, 30);
    EXPECT_EQ(font->drawn[1].color.mAlpha, 100);
    EXPECT_EQ(font->drawn[1].color.mRed, 10);

    font->drawn.clear();
    spot.set_visible_chars(0);
    spot.set_fading_chars(0, 0.5f);
    spot.draw(&g);
    // With both counts at zero the font is not called at all, not even with an empty string.
    EXPECT_TRUE(font->drawn.empty());
}

TEST_F(TextSpotFixture, AlignmentsAndRebreakOnResize)
{
    Sexy::MemoryImage image;
    image.Create(10, 10);
    Sexy::Graphics g(&image);
    spot.set_text(L"ab");
    spot.set_align(1);
    spot.set_vertical_alignment(2);
    spot.draw(&g);
    // Centred, the 20 pixel line starts at (100 - 20) / 2. Aligned to the bottom, its top is at
    // 100 - 20, and the baseline adds 16.
    EXPECT_EQ(font->drawn.at(0).x, 40);
    EXPECT_EQ(font->drawn.at(0).y, 80 + 16);
    // The new width holds one character, so the text is broken again without another set_text.
    spot.set_dimensions({10, 100});
    EXPECT_EQ(spot.line_count(), 2);
}

// A rectangle from a file that reaches past the ends of the integer range: the text is placed
// with the width and baseline stopped at those ends, not wrapped around them.
TEST_F(TextSpotFixture, ARectangleAtTheEndsOfTheRangeDrawsWithoutOverflow)
{
    const int most = std::numeric_limits<int>::max();
    spot.set_rect(-2000000000, most - 5, 2000000000, most);
    spot.set_align(2); // right: left + width - line width
    spot.set_text(L"ab");
    Sexy::MemoryImage image(1, 1);
    Sexy::Graphics g(&image);
    spot.draw(&g);
    ASSERT_EQ(font->drawn.size(), 1u);
    // The true width of 4000000000 does not fit an int and is held at the maximum. Evaluated from
    // left to right, this sum stays in range too.
    EXPECT_EQ(font->drawn[0].x, -2000000000 + most - 20);
    // The top is 5 below the maximum, so adding the baseline's 16 would pass it.
    EXPECT_EQ(font->drawn[0].y, most);
}

TEST(TypingStep, CountsWholeIntervalsAtOnce)
{
    struct Case {
        float elapsed, seconds, interval;
        int group, shown;
        int want_shown;
        float want_elapsed;
    } cases[] = {
        {0, 0.25f, 0.1f, 2, 0, 4, 0.05f},
        {0, 0.1f, 0.1f, 2, 0, 0, 0.1f}, // exactly one interval: the step still runs
        {0, 0.2f, 0.1f, 2, 0, 2, 0.1f}, // exactly two: the second step still runs
        {0.05f, 0.06f, 0.1f, 3, 6, 9, 0.01f},
        {0, 1, 1e-30f, 3, 0, 1 << 30, 0}, // a tiny interval ends at once, its count held
        {0, 1e30f, 1, 0, 5, 5, 0},        // a huge time with an empty group
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.elapsed << " + " << c.seconds << " / " << c.interval);
        float elapsed = c.elapsed;
        int shown = c.shown;
        // The elapsed time and shown count are updated in place. In the first case 0.25 holds two
        // whole intervals of 0.1, so two groups of 2 appear and 0.05 carries over to the next
        // call.
        const float fraction = advance_typing(c.seconds, c.interval, c.group, elapsed, shown);
        EXPECT_EQ(shown, c.want_shown);
        // The carried time is never zero: an exact multiple leaves one full interval pending,
        // which gives a fraction of 1 instead of 0.
        EXPECT_GT(elapsed, 0.0f);
        EXPECT_LE(elapsed, c.interval);
        // A zero in the table means the exact remainder is not compared, only its range.
        if (c.want_elapsed > 0) {
            EXPECT_NEAR(elapsed, c.want_elapsed, 1e-5f);
        }
        EXPECT_FLOAT_EQ(fraction, elapsed / c.interval);
    }
    EXPECT_TRUE(is_typing_interval(0.1f));
    // The fraction divides by the interval, so zero and negative values do not qualify.
    EXPECT_FALSE(is_typing_interval(0));
    EXPECT_FALSE(is_typing_interval(-0.5f));
}

} // namespace
