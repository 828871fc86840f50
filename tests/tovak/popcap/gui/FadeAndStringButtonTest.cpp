// The alpha fade, the string push button's rendering and the push-screen effect.
#include "TestFont.h"
#include "media/Graphics3D.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tests/media/RendererFixture.h"
#include "tovak/popcap/gui/AlphaFadeEffect.h"
#include "tovak/popcap/gui/StringPushButton.h"

#include <gtest/gtest.h>

using namespace tovak::popcap;

namespace {

TEST(AlphaFade, FadesInStepsAndEndsExactly)
{
    AlphaFadeControlVisibilityChangeEffect fade(0.5f, 0.25f, nullptr);
    fade.showing = true;
    const float expected[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
    for (int i = 0; i < 5; ++i) {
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
    fade.update(1.0f);
    fade.showing = false;
    fade.hiding = true;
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
    fade.control = &red;
    fade.prepare(true);
    fade.showing = true;
    fade.update(0.5f);
    {
        Sexy::Graphics3D g(r.screen_image());
        g.SetColor(Sexy::Color(0, 0, 0, 255));
        g.FillRect(0, 0, 16, 8);
        fade.draw(g);
    }
    int w = 0, h = 0;
    const std::vector<uint32_t> frame = rendertest::back_buffer(r, w, h);
    ASSERT_EQ(w, 16);
    const uint32_t inside = frame[2 * 16 + 4], outside = frame[6 * 16 + 12];
    EXPECT_NEAR(static_cast<int>(inside >> 16 & 0xFF), 128, 2);
    EXPECT_EQ(inside & 0xFFFF, 0u);
    EXPECT_EQ(outside & 0xFFFFFF, 0u);
}

TEST(AlphaFade, ZeroTimesDoNotDivideByZero)
{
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
    EXPECT_EQ(button.dimensions(), (tovak::math::Dimensions2<int>{20, 20}));
    for (int s = 0; s < 4; ++s)
        ASSERT_NE(button.state_image(s), nullptr);
    EXPECT_EQ(button.current_image(), button.state_image(0));
    button.on_selected();
    EXPECT_EQ(button.current_image(), button.state_image(2));
    button.set_disabled_color(Sexy::Color(1, 2, 3));
    EXPECT_EQ(button.current_image(), button.state_image(0));
    button.set_label(L"");
    EXPECT_EQ(button.dimensions(), (tovak::math::Dimensions2<int>{20, 20}));
}

TEST(PushScreenEffect, IsNeverRunning)
{
    PushScreenEffect effect(nullptr);
    effect.start();
    EXPECT_FALSE(effect.is_running());
}

} // namespace
