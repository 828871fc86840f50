// Static texts and images: the typing reveal, fitting and the image's size.
#include "tovak/popcap/gui/Static.h"
#include "TestFont.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"

#include <gtest/gtest.h>

using namespace tovak::popcap;

namespace {

TEST(StaticText, TypingRevealsStepByStep)
{
    StaticText text;
    text.set_text(L"abcdef");
    text.set_typing(2, 0.1f);
    EXPECT_EQ(text.shown_count(), 0);
    EXPECT_FALSE(text.is_typing_done());
    text.update_typing(0.25f);
    EXPECT_EQ(text.shown_count(), 4);
    EXPECT_NEAR(text.typing_fraction(), 0.5f, 1e-4);
    text.update_typing(0.05f + 1e-4f);
    EXPECT_EQ(text.shown_count(), 6);
    EXPECT_TRUE(text.is_typing_done());

    text.set_text(L"xy");
    EXPECT_EQ(text.shown_count(), 0);
    text.finish_typing();
    EXPECT_TRUE(text.is_typing_done());

    text.set_typing(2, 0);
    text.set_text(L"whole");
    EXPECT_EQ(text.spot().visible_chars(), 5);
}

TEST(StaticText, AStepOfExactlyThePeriodAddsNothingYet)
{
    StaticText text;
    text.set_text(L"abcd");
    text.set_typing(1, 0.5f);
    text.update_typing(0.5f);
    EXPECT_EQ(text.shown_count(), 0);
}

TEST(StaticText, PeriodsThatCouldSpinReturnAtOnce)
{
    StaticText text;
    text.set_text(L"abcd");
    text.set_typing(1, 1e-30f); // every step counted at once
    text.update_typing(1);
    EXPECT_TRUE(text.is_typing_done());
    text.set_typing(1, -0.5f); // no reveal: the whole text shows
    text.set_text(L"whole");
    text.update_typing(1);
    EXPECT_EQ(text.spot().visible_chars(), 5);
}

TEST(StaticText, FitsToTextAndDraws)
{
    auto font = std::make_shared<guitest::TestFont>();
    StaticText text;
    text.set_font(font);
    text.set_dimensions({100, 100});
    text.set_text(L"ab cd");
    text.fit_to_text();
    EXPECT_EQ(text.dimensions(), (tovak::math::Dimensions2<int>{50, 20}));
    Sexy::MemoryImage image(10, 10);
    Sexy::Graphics g(&image);
    text.draw(g);
    ASSERT_EQ(font->drawn.size(), 1u);
    EXPECT_EQ(font->drawn[0].text, L"ab cd");
}

TEST(StaticImage, SetImageResizesTheControl)
{
    StaticImage image;
    image.set_image(std::make_shared<Sexy::MemoryImage>(30, 12));
    EXPECT_EQ(image.dimensions(), (tovak::math::Dimensions2<int>{30, 12}));
    image.set_image(nullptr);
    EXPECT_EQ(image.dimensions(), (tovak::math::Dimensions2<int>{30, 12}));
    EXPECT_TRUE(image.is_flagged());
}

} // namespace
