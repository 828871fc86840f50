// The alpha fade, the string push button's rendering and the push-screen effect.
#include "TestFont.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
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
