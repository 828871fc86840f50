// Static texts and images: the typing reveal, fitting, the image's size and the looks loaded
// from the skin.
#include "tovak/popcap/gui/Static.h"
#include "SkinImages.h"
#include "TestFont.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/Loaders.h"

#include <gtest/gtest.h>

using namespace tovak::popcap;

namespace {

// Exercises static texts and images directly and reads their state back after each call. Text
// cases set a text and a typing rate, then feed time in by hand through update_typing, so the
// number of shown characters depends only on the amounts passed. Skin cases write their XML into a
// temporary folder and check ok() before constructing a control by node path, because the
// constructor itself pulls in text, font, size and picture.
TEST(StaticText, TypingRevealsStepByStep)
{
    StaticText text;
    text.set_text(L"abcdef");
    text.set_typing(2, 0.1f);
    EXPECT_EQ(text.shown_count(), 0);
    EXPECT_FALSE(text.is_typing_done());
    // 0.25 holds two full periods of 0.1, each adding 2 characters, which makes 4. The 0.05 left
    // over is half a period, hence the fraction of 0.5.
    text.update_typing(0.25f);
    EXPECT_EQ(text.shown_count(), 4);
    EXPECT_NEAR(text.typing_fraction(), 0.5f, 1e-4);
    // The kept 0.05 plus 0.0501 goes just past one period. The extra 1e-4 matters because a step
    // has to exceed the period before it counts.
    text.update_typing(0.05f + 1e-4f);
    EXPECT_EQ(text.shown_count(), 6);
    EXPECT_TRUE(text.is_typing_done());

    // A new text starts again from zero characters but keeps the typing rate set earlier.
    text.set_text(L"xy");
    EXPECT_EQ(text.shown_count(), 0);
    text.finish_typing();
    EXPECT_TRUE(text.is_typing_done());

    // A period of 0 turns the reveal off, so all five characters are visible without any update.
    text.set_typing(2, 0);
    text.set_text(L"whole");
    EXPECT_EQ(text.spot().visible_chars(), 5);
}

TEST(StaticText, AStepOfExactlyThePeriodAddsNothingYet)
{
    StaticText text;
    text.set_text(L"abcd");
    text.set_typing(1, 0.5f);
    // 0.5 is exact in binary, so this tests the strict comparison and not a rounding effect.
    text.update_typing(0.5f);
    EXPECT_EQ(text.shown_count(), 0);
}

TEST(StaticText, PeriodsThatCouldSpinReturnAtOnce)
{
    StaticText text;
    text.set_text(L"abcd");
    // In float, 1 - 1e-30 is still 1, so taking off one period at a time would never finish.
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
    // Five characters with the space, at 10 px each, make 50. The 100 by 100 set before is
    // replaced, not kept as a minimum.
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
    // Clearing the image keeps the last size, so the control does not collapse to nothing.
    image.set_image(nullptr);
    EXPECT_EQ(image.dimensions(), (tovak::math::Dimensions2<int>{30, 12}));
    EXPECT_TRUE(image.is_flagged());
}

// Knows one font name and raises for others, so a test can see what a control keeps when its font
// cannot be loaded.
class NamedFonts : public FontLoader {
public:
    std::shared_ptr<Sexy::Font> load(const std::string& name) override
    {
        if (name != "main")
            throw std::runtime_error("no font " + name);
        return font;
    }
    std::shared_ptr<guitest::TestFont> font = std::make_shared<guitest::TestFont>();
};

TEST(StaticText, TheLookFromTheSkinKeepsTextAndColourWhenTheFontIsMissing)
{
    testsupport::TempDir dir;
    guitest::SkinImages skin(dir,
                             "<root><title dimensions=\"60; 20\" color=\"10; 20; 30\"><font id=\"main\"/></title>"
                             "<other dimensions=\"40; 10\" color=\"1; 2; 3\"><font id=\"none\"/></other></root>",
                             "<root/>", {}, "<root><title>Play</title><other>Quit</other></root>");
    ASSERT_TRUE(skin.ok());
    auto fonts = std::make_shared<NamedFonts>();
    // The same node path finds the size, colour and font in the first XML and the words in the
    // last one.
    StaticText title(nullptr, "root/title", fonts);
    EXPECT_EQ(title.text(), L"Play");
    EXPECT_EQ(title.font(), fonts->font);
    EXPECT_EQ(title.dimensions(), (tovak::math::Dimensions2<int>{60, 20}));
    EXPECT_EQ(title.spot().dimensions(), (tovak::math::Dimensions2<int>{60, 20}));
    EXPECT_EQ(title.spot().color().mGreen, 20);

    StaticText other(nullptr, "root/other", fonts); // its font raises: text and colour still apply
    EXPECT_EQ(other.text(), L"Quit");
    // The loader's exception does not leave the constructor; the font simply stays null.
    EXPECT_EQ(other.font(), nullptr);
    EXPECT_EQ(other.spot().color().mBlue, 3);
    EXPECT_EQ(other.dimensions(), (tovak::math::Dimensions2<int>{40, 10}));
}

TEST(StaticImage, LoadsTheSkinImageOfItsPathOnlyWhenThePathChanges)
{
    testsupport::TempDir dir;
    auto picture = std::make_shared<Sexy::MemoryImage>(30, 12), logo = std::make_shared<Sexy::MemoryImage>(5, 5);
    guitest::SkinImages skin(dir, "<root/>", "<root/>", {{"root/picture", picture}, {"root/logo", logo}});
    ASSERT_TRUE(skin.ok());
    StaticImage image("root/picture", lang_property_manager_id);
    EXPECT_EQ(image.image(), picture);

    // 8 by 8 differs from both skin pictures, 30 by 12 and 5 by 5, so the later checks can tell a
    // kept size from a reloaded one.
    auto other = std::make_shared<Sexy::MemoryImage>(8, 8);
    image.set_image(other);
    image.set_path("root/picture"); // the same path: no reload
    EXPECT_EQ(image.image(), other);
    image.set_path("root/logo");
    EXPECT_EQ(image.image(), logo);
    EXPECT_EQ(image.dimensions(), (tovak::math::Dimensions2<int>{8, 8})); // loading leaves the size
    // A path without a picture clears the previous one instead of leaving the logo up.
    image.set_path("root/none");
    EXPECT_EQ(image.image(), nullptr);
}

} // namespace
