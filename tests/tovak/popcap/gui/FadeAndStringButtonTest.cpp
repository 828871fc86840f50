// The alpha fade, the string push button's rendering and the push-screen effect.
#include "SkinImages.h"
#include "TestFont.h"
#include "media/Graphics3D.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tests/media/RendererFixture.h"
#include "tovak/popcap/gui/AlphaFadeEffect.h"
#include "tovak/popcap/gui/StringPushButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace tovak::popcap;

namespace {

TEST(AlphaFade, FadesInStepsAndEndsExactly)
{
    // The first time is for showing, the second for hiding. Each step of 0.1 s out of 0.5 s adds
    // 0.2.
    AlphaFadeControlVisibilityChangeEffect fade(0.5f, 0.25f, nullptr);
    fade.showing = true;
    const float expected[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
    for (int i = 0; i < 5; ++i) {
        // Checked before every step, so the fade may not report its end early, at 0.8 for example.
        EXPECT_FALSE(fade.is_done()) << i;
        fade.update(0.1f);
        EXPECT_NEAR(fade.alpha(), expected[i], 1e-5) << i;
    }
    EXPECT_TRUE(fade.is_done());
}

TEST(AlphaFade, HidingCallsTheFadedOutFunctionOnceAtZero)
{
    int faded = 0;
    AlphaFadeControlVisibilityChangeEffect fade(0.5f, 0.25f, [&] { ++faded; });
    fade.hiding = true;
    EXPECT_TRUE(fade.is_done()); // already transparent: done at once, nothing called
    EXPECT_EQ(faded, 0);
    fade.showing = true;
    fade.hiding = false;
    // Longer than the whole fade, so the control is fully opaque before the hiding begins.
    fade.update(1.0f);
    fade.showing = false;
    fade.hiding = true;
    // 0.1 s of the 0.25 s takes away 0.4, leaving 0.6: not yet transparent, so the function must
    // not run. The next step overshoots and has to stop at exactly 0.
    fade.update(0.1f);
    EXPECT_EQ(faded, 0);
    fade.update(1.0f);
    EXPECT_EQ(fade.alpha(), 0.0f);
    EXPECT_EQ(faded, 1);
}

class FadeOnRenderer : public rendertest::RendererTest {};

// The picture taken of the control is one the renderer can draw: a half-faded red control shows
// half red on the screen.
TEST_F(FadeOnRenderer, TheSnapshotIsDrawnThroughTheRenderer)
{
    struct Red : Control {
        void draw(Sexy::Graphics& g) override
        {
            g.SetColor(Sexy::Color(255, 0, 0, 255));
            g.FillRect(0, 0, dimensions().width(), dimensions().height());
        }
    } red;
    red.set_dimensions({8, 4});
    Sexy::D3DInterface& r = open(16, 8);
    AlphaFadeControlVisibilityChangeEffect fade(1.0f, 1.0f, nullptr);
    // The control has to be set before prepare(), which takes the picture of it that draw() shows
    // later.
    fade.control = &red;
    fade.prepare(true);
    fade.showing = true;
    // Half of the one second gives an opacity of 0.5, so red over black comes out near 255 / 2,
    // about 128; the tolerance below leaves room for rounding.
    fade.update(0.5f);
    {
        // Kept in a block of its own, so that the graphics object is gone before the back buffer
        // is read.
        Sexy::Graphics3D g(r.screen_image());
        g.SetColor(Sexy::Color(0, 0, 0, 255));
        g.FillRect(0, 0, 16, 8);
        fade.draw(g);
    }
    int w = 0, h = 0;
    const std::vector<uint32_t> frame = rendertest::back_buffer(r, w, h);
    ASSERT_EQ(w, 16);
    // The frame is indexed as row * 16 + column: (4, 2) lies inside the 8 by 4 control, (12, 6)
    // outside it on the cleared background.
    const uint32_t inside = frame[2 * 16 + 4], outside = frame[6 * 16 + 12];
    EXPECT_NEAR(static_cast<int>(inside >> 16 & 0xFF), 128, 2);
    EXPECT_EQ(inside & 0xFFFF, 0u);
    EXPECT_EQ(outside & 0xFFFFFF, 0u);
}

TEST(AlphaFade, ZeroTimesDoNotDivideByZero)
{
    // With both times zero, a single step of any length has to go all the way to the end value in
    // either direction.
    AlphaFadeControlVisibilityChangeEffect fade(0, 0, nullptr);
    fade.showing = true;
    fade.update(0.1f);
    EXPECT_EQ(fade.alpha(), 1.0f);
    fade.showing = false;
    fade.hiding = true;
    fade.update(0.1f);
    EXPECT_EQ(fade.alpha(), 0.0f);
}

TEST(StringPushButton, SizesToItsLabelAndRendersFourImages)
{
    StringPushButton button(nullptr);
    button.set_font(std::make_shared<guitest::TestFont>());
    EXPECT_EQ(button.current_image(), nullptr);
    button.set_label(L"OK");
    // Two characters of 10 give the width of 20; the height is that of the font.
    EXPECT_EQ(button.dimensions(), (tovak::math::Dimensions2<int>{20, 20}));
    for (int s = 0; s < 4; ++s)
        ASSERT_NE(button.state_image(s), nullptr);
    EXPECT_EQ(button.current_image(), button.state_image(0));
    // Image 0 is the normal look and 2 the selected one.
    button.on_selected();
    EXPECT_EQ(button.current_image(), button.state_image(2));
    // A change of colour renders the images anew and puts the normal one back, even though the
    // button was selected just before.
    button.set_disabled_color(Sexy::Color(1, 2, 3));
    EXPECT_EQ(button.current_image(), button.state_image(0));
    // An empty label keeps the earlier size and does not shrink the button to nothing.
    button.set_label(L"");
    EXPECT_EQ(button.dimensions(), (tovak::math::Dimensions2<int>{20, 20}));
}

// The box of the pixels drawn into an image, as {left, top, right, bottom}; all zero when none is.
std::vector<int> drawn_box(const Sexy::MemoryImage* image)
{
    // GetBits() is not const, hence the cast; the pixels are only read.
    const uint32_t* bits = const_cast<Sexy::MemoryImage*>(image)->GetBits();
    // Starts inside out, with the smallest edges at the image size and the largest at 0, so the
    // first drawn pixel sets all four. Right and bottom lie one past the last pixel, so a right
    // edge of 0 can only mean that nothing was drawn.
    std::vector<int> box{image->mWidth, image->mHeight, 0, 0};
    for (int y = 0; y < image->mHeight; ++y)
        for (int x = 0; x < image->mWidth; ++x)
            if (bits[size_t(y) * image->mWidth + x] >> 24 != 0)
                box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + 1), std::max(box[3], y + 1)};
    return box[2] == 0 ? std::vector<int>{0, 0, 0, 0} : box;
}

// The on-select scale of the skin's style shrinks the pressed face around its centre, whether the
// style is the button's own path or a style path of its own.
TEST(StringPushButton, TheSkinsOnSelectScaleShrinksTheSelectedImage)
{
    // Fills each character's cell, so that the drawn label can be measured.
    struct BlockFont : guitest::TestFont {
        void DrawString(Sexy::Graphics* g, int x, int y, const std::wstring& text, const Sexy::Color& color,
                        const Sexy::Rect&) override
        {
            g->SetColor(color);
            // y is the baseline, so the cell starts one ascent above it. Four characters of 10 by
            // 20 fill the 40 by 20 button completely.
            g->FillRect(x, y - mAscent, char_width * static_cast<int>(text.size()), mHeight);
        }
    };
    const std::string style = "<normal color=\"0; 0; 255\"/><active color=\"255; 0; 0\"/>"
                              "<disabled color=\"9; 9; 9\"/>";
    testsupport::TempDir dir;
    auto font = std::make_shared<BlockFont>();
    // One button carries style and label in its own node, the other takes its label from an
    // attribute and its style from "root/style". The font is therefore registered under the
    // style's path, not under "root/styled".
    guitest::SkinImages skin(dir,
                             "<root><own on_select_scale=\"0.5\">" + style + "</own><style on_select_scale=\"0.5\">" +
                                 style + "</style></root>",
                             "<root/>", {}, "<root><own>ABCD</own><styled label=\"ABCD\"/></root>",
                             {{"root/own/font", font}, {"root/style/font", font}});
    ASSERT_TRUE(skin.ok());

    StringPushButton own(nullptr, "root/own");
    StringPushButton styled(nullptr, "root/styled", "root/style");
    for (const StringPushButton* button : {&own, &styled}) {
        SCOPED_TRACE(button == &own ? "own style" : "style path");
        ASSERT_EQ(button->dimensions(), (tovak::math::Dimensions2<int>{40, 20}));
        // The scale must not touch the normal image, which still fills the whole button.
        EXPECT_EQ(drawn_box(button->state_image(0)), std::vector<int>({0, 0, 40, 20}));
        // 40 by 20 shrunk by half: 20 by 10, centred.
        EXPECT_EQ(drawn_box(button->state_image(2)), std::vector<int>({10, 5, 30, 15}));
    }
}

TEST(PushScreenEffect, IsNeverRunning)
{
    PushScreenEffect effect(nullptr);
    effect.start();
    // start() has no lasting result here, so code that waits for the effect to stop goes on at
    // once.
    EXPECT_FALSE(effect.is_running());
}

} // namespace
