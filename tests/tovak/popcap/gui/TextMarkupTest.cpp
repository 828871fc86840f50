// Text markup: tags, wrapping by the max width and the lines alignment.
#include "tovak/popcap/gui/TextMarkup.h"
#include "TestFont.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "support/TestSupport.h"
#include "tovak/popcap/gui/Loaders.h"

#include <gtest/gtest.h>

#include <map>

using namespace tovak::popcap;
using guitest::DrawnText;
using guitest::TestFont;

namespace {

// Lays out marked-up strings with a font of fixed metrics and compares the recorded draw calls
// with positions worked out by hand. Tests set widths, loaders or alignment on the shared markup
// first, then call draw, which sets the text and returns what the font was asked to draw. The font
// and markup are new for each test, but settings last within one, so a test that changes the width
// or alignment has to set it again for its next case.
struct MarkupFixture : ::testing::Test {
    MarkupFixture() { markup.set_font(font); }
    std::vector<DrawnText> draw(const std::wstring& text)
    {
        markup.set_text(text);
        // Earlier calls have left their records in the font; without clearing, a second draw in
        // one test would return both.
        font->drawn.clear();
        Sexy::MemoryImage image(4, 4);
        Sexy::Graphics g(&image);
        markup.draw(&g);
        return font->drawn;
    }
    std::shared_ptr<TestFont> font = std::make_shared<TestFont>();
    TextMarkup markup;
};

TEST_F(MarkupFixture, WrapsWordsByTheMaxWidth)
{
    markup.set_max_width(30);
    // "ab cd" needs 50 px, so it breaks at the space. That space is neither drawn nor measured,
    // which leaves a width of 20.
    const auto drawn = draw(L"ab cd");
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].text, L"ab");
    EXPECT_EQ(drawn[0].x, 0);
    // y is the baseline: ascent 16 on the first line, 20 + 16 = 36 on the second.
    EXPECT_EQ(drawn[0].y, 16);
    EXPECT_EQ(drawn[1].text, L"cd");
    EXPECT_EQ(drawn[1].x, 0);
    EXPECT_EQ(drawn[1].y, 36);
    EXPECT_EQ(markup.dimensions(), (tovak::math::Dimensions2<int>{20, 40}));
}

TEST_F(MarkupFixture, ColourTags)
{
    const Sexy::Color red(255, 0, 0, 255), white(255, 255, 255, 255);
    // Eight digits are alpha, red, green, blue: FF FF 00 00 is opaque red.
    auto drawn = draw(L"a#color=(FFFF0000)b c");
    // The red part may arrive in several pieces, so the joined text is compared and not the number
    // of pieces.
    std::wstring all;
    for (const auto& d : drawn)
        all += d.text;
    EXPECT_EQ(all, L"ab c");
    ASSERT_GE(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].text, L"a");
    EXPECT_EQ(drawn[0].color, white);
    for (size_t i = 1; i < drawn.size(); ++i)
        EXPECT_EQ(drawn[i].color, red) << i;
    EXPECT_EQ(drawn[1].x, 10);

    // Without the equals sign this is no tag, and the characters are drawn as they stand.
    drawn = draw(L"#color(FF0000)x");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, L"#color(FF0000)x");

    drawn = draw(L"#color='FF00FF00'x");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].color, Sexy::Color(0, 255, 0, 255));

    // Six digits: alpha 0 (the result is kept; a warning names the text and the colour).
    drawn = draw(L"#color=(FF0000)x");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].color.mAlpha, 0);

    // Tags cut off by the end of the text are drawn literally, in one piece.
    for (const wchar_t* literal : {L"ab#col", L"#color=(FF"})
        EXPECT_EQ(draw(literal).at(0).text, literal);
}

// A six-digit colour is told once per text, naming the text and the colour, however often it is
// laid out and however many such colours it holds.
TEST_F(MarkupFixture, ASixDigitColourWarnsOncePerText)
{
    const std::string log = testsupport::log_of([this] {
        draw(L"#color=(FF0000)x#color=(00FF00)y");
        markup.set_max_width(5); // laid out again
        // Two such colours laid out this often would give several warnings if they were counted
        // per colour or per layout.
        draw(L"#color=(FF0000)x#color=(00FF00)y");
        draw(L"#color=(FFFF0000)z"); // eight digits: no warning
    });
    EXPECT_EQ(log.find("<child failed>"), std::string::npos) << log;
    size_t count = 0;
    for (size_t at = log.find("six digits"); at != std::string::npos; at = log.find("six digits", at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << log;
    EXPECT_NE(log.find("FF0000"), std::string::npos) << log;
    EXPECT_NE(log.find("\"#color=(FF0000)x#color=(00FF00)y\""), std::string::npos) << log;
}

TEST_F(MarkupFixture, FontAndImageTags)
{
    struct Fonts : FontLoader {
        std::shared_ptr<Sexy::Font> load(const std::string& name) override
        {
            asked.push_back(name);
            return font;
        }
        std::vector<std::string> asked;
        std::shared_ptr<Sexy::Font> font = std::make_shared<TestFont>(5);
    };
    auto fonts = std::make_shared<Fonts>();
    markup.set_font_loader(fonts);
    draw(L"a#font=( big one )b");
    // Blanks inside the parentheses are dropped before the loader is asked, even those between the
    // words.
    EXPECT_EQ(fonts->asked, std::vector<std::string>{"bigone"});
    // 10 px for "a" in the first font plus 5 px for "b" in the loaded one.
    EXPECT_EQ(markup.dimensions().width(), 15);

    markup.set_font_loader(nullptr);
    const auto drawn = draw(L"a#image=(x)b");
    ASSERT_EQ(drawn.size(), 1u); // merged back into one word of the same style
    EXPECT_EQ(drawn[0].text, L"ab");
}

TEST_F(MarkupFixture, LinesAlignmentAndNarrowWidths)
{
    markup.set_max_width(100);
    markup.set_lines_alignment(1);
    // At 1 px per character the widths equal the lengths. The first line fits its limit exactly,
    // and the odd difference of 29 shows that the half is rounded down.
    font->char_width = 1;
    // A line of 100 and one of 71: the second moves by (100 - 71) / 2 = 14.
    const auto drawn = draw(std::wstring(100, L'x') + L" " + std::wstring(71, L'y'));
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].x, 0);
    EXPECT_EQ(drawn[1].x, 14);

    font->char_width = 10;
    markup.set_lines_alignment(0);
    // Even at width 0 a line takes one character, so the layout still moves forward.
    markup.set_max_width(0);
    const auto narrow = draw(L"abc");
    ASSERT_EQ(narrow.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(narrow[i].text.size(), 1u);
        EXPECT_EQ(narrow[i].y, 16 + 20 * i);
    }

    // A negative width turns wrapping off: 5000 px stay on one line.
    markup.set_max_width(-1);
    EXPECT_EQ(draw(std::wstring(500, L'z')).size(), 1u);
}

TEST_F(MarkupFixture, LineBreaksAndTheCachedLayout)
{
    markup.set_line_offset(5);
    // The break is a backslash followed by the letter n, not a newline character. The empty middle
    // line still has its full height.
    markup.set_text(L"ab\\n\\ncd");
    EXPECT_EQ(markup.dimensions().height(), 20 + 5 + 20 + 5 + 20);
    // An unchanged address after the move shows that a new position does not rebuild the pieces.
    const TextMarkup::Piece* first = &markup.pieces().front();
    markup.set_position({3, 3});
    EXPECT_EQ(&markup.pieces().front(), first);
}

} // namespace
