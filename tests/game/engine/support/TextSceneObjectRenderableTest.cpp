/*
 * Checks how a text is aligned in a box, hit-tested, drawn with alpha and baked into a picture.
 * The font has fixed metrics, 11 px for each character and 20 px for a line, so offsets can be
 * worked out by hand, and it records draw calls instead of painting. Fixture and renderable share
 * one markup, so a text changed through the fixture reaches the renderable, which aligns it anew
 * at its next update.
 */
#include "game/engine/support/TextSceneObjectRenderable.h"

#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/TextMarkup.h"

#include <gtest/gtest.h>

using tovak::popcap_game::kr_engine::TextSceneObjectRenderable;

namespace {

// Every character 11 px wide, lines 20 high; records the colours it is asked to draw in.
class RecordingFont : public Sexy::Font {
public:
    RecordingFont()
    {
        mHeight = 20;
        mAscent = 16;
    }
    int CharWidthKern(wchar_t, wchar_t) const override { return 11; }
    // Keeps the position and the final colour of each call, which is where alignment and alpha can
    // be read back.
    void DrawString(Sexy::Graphics*, int x, int y, const std::wstring&, const Sexy::Color& color,
                    const Sexy::Rect&) override
    {
        drawn.push_back({x, y, color});
    }
    struct Drawn {
        int x, y;
        Sexy::Color color;
    };
    std::vector<Drawn> drawn;
};

struct Fixture {
    explicit Fixture(const std::wstring& text)
    {
        markup->set_font(font);
        markup->set_color(Sexy::Color(255, 255, 255));
        markup->set_text(text);
    }
    std::shared_ptr<RecordingFont> font = std::make_shared<RecordingFont>();
    std::shared_ptr<tovak::popcap::TextMarkup> markup = std::make_shared<tovak::popcap::TextMarkup>();
};

} // namespace

TEST(TextSceneObjectRenderable, CentresInItsBoxAndHitsOnlyTheText)
{
    Fixture f(L"abc"); // 33 wide
    TextSceneObjectRenderable text(f.markup, 5);
    text.set_area(100, 40);
    text.set_position(tovak::math::Point2<float>(10, 20));
    text.set_horizontal_alignment(1);
    // (100 - 33) / 2 is 33.5, cut to 33. With the box at x = 10, the text covers 43 to 75, the
    // limits tried below.
    EXPECT_EQ(text.offset().x(), 33);
    EXPECT_EQ(text.position().x(), 10); // without the offset
    EXPECT_EQ(text.dimensions().width(), 100);
    for (const auto& [x, hit] : std::vector<std::pair<int, bool>>{{42, false}, {43, true}, {75, true}, {76, false}})
        EXPECT_EQ(text.hit_test({x, 25}), hit) << x;
    EXPECT_EQ(text.deep_level(), 5);

    text.set_vertical_alignment(2);
    // Aligned to the bottom, the 20 px line leaves 40 - 20 = 20 above it.
    EXPECT_EQ(text.offset().y(), 20);

    // A text wider than its box, right-aligned, sticks out to the left.
    Fixture wide(L"abcdefghijkl"); // 132 wide
    TextSceneObjectRenderable right(wide.markup, 0);
    right.set_area(100, 20);
    right.set_horizontal_alignment(2);
    // 100 - 132 = -32; the offset is not held at 0.
    EXPECT_EQ(right.offset().x(), -32);
}

TEST(TextSceneObjectRenderable, FollowsTheTextAtItsNextUpdateAndDrawsWithItsAlpha)
{
    Fixture f(L"ab");
    TextSceneObjectRenderable text(f.markup, 0);
    text.set_area(100, 20);
    text.set_horizontal_alignment(1);
    // Two characters are 22 px wide: (100 - 22) / 2 = 39. With four it becomes (100 - 44) / 2 =
    // 28.
    EXPECT_EQ(text.offset().x(), 39);
    f.markup->set_text(L"abcd");
    text.update(0.016f);
    EXPECT_EQ(text.offset().x(), 28);

    text.set_alpha(0.5f);
    Sexy::MemoryImage canvas(200, 50);
    Sexy::Graphics g(&canvas);
    text.draw(g);
    ASSERT_FALSE(f.font->drawn.empty());
    // Half of 255 is 127.5, rounded up to 128.
    EXPECT_EQ(f.font->drawn.back().color.mAlpha, 128);
    EXPECT_EQ(f.font->drawn.back().x, 28);
}

TEST(TextSceneObjectRenderable, BakesAPictureOfTheTextOnlyWhenItHasASize)
{
    Fixture f(L"abc");
    TextSceneObjectRenderable text(f.markup, 0);
    text.render_to_image();
    ASSERT_TRUE(text.image());
    EXPECT_EQ(text.image()->GetWidth(), 33);
    EXPECT_EQ(text.image()->GetHeight(), 20);
    text.drop_image();
    EXPECT_FALSE(text.image());

    Fixture empty(L"");
    TextSceneObjectRenderable none(empty.markup, 0);
    // An empty text has no width, so no picture is made.
    none.render_to_image();
    EXPECT_FALSE(none.image());
}
