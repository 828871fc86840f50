// The flat scene-change effects, the alpha fader, the zoom and fish-eye effects and the image zoom-in.
#include "game/engine/effects/AlphaFaderImageRenderable.h"
#include "game/engine/effects/FadeInCurrentSceneRenderable.h"
#include "game/engine/effects/FadeOutCurrentSceneRenderable.h"
#include "game/engine/effects/ImageZoomInEffectRenderable.h"
#include "game/engine/effects/SceneChangeEffectSlot.h"
#include "game/engine/effects/ShowSceneFishEyeRenderable.h"
#include "game/engine/effects/ShowSceneRenderable.h"
#include "game/engine/effects/ShowSceneZoomInRenderable.h"

#include "EffectHost.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "sexy/SexyAppBase.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tovak::popcap_game::kr_engine;
using tovak::math::Point2;

namespace {

// The pixels are written straight into the image's memory, so BitsChanged has to follow to tell
// the image that its content is new.
std::shared_ptr<Sexy::MemoryImage> filled(int w, int h, uint32_t argb)
{
    auto image = std::make_shared<Sexy::MemoryImage>(w, h);
    for (int i = 0; i < w * h; ++i)
        image->GetBits()[i] = argb;
    image->BitsChanged();
    return image;
}

// The application's update speed for one test.
struct Speed {
    // Effects read the speed from the application, so it holds for as long as this object lives.
    // Tests that make no such object run at normal speed.
    explicit Speed(double multiplier) { app.mUpdateMultiplier = multiplier; }
    Sexy::SexyAppBase app;
};

} // namespace

// Steps of 0.1 s take the 0.25 s to 0.15, 0.05 and then below zero, so the third update finishes
// the fade. The rest is clamped to exactly 0 and stays there on further updates.
TEST(SceneFades, FadeOutEndsOpaqueAndStays)
{
    effecttest::Host host(8, 8);
    FadeOutCurrentSceneRenderable fade(0.25f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(fade.is_finished());
        fade.update(0.1f);
    }
    EXPECT_TRUE(fade.is_finished());
    EXPECT_EQ(fade.remaining(), 0.0f);
    fade.update(0.1f);
    EXPECT_EQ(fade.remaining(), 0.0f);
    auto screen = filled(8, 8, 0xFFFFFFFFu);
    Sexy::Graphics g(screen.get());
    // A colour of the test's own, to show that drawing the black rectangle puts the caller's
    // colour back.
    g.SetColor(Sexy::Color(1, 2, 3));
    fade.draw(g);
    EXPECT_EQ(screen->GetBits()[9] & 0xFFFFFFu, 0u); // black at alpha 255
    EXPECT_EQ(g.mColor.ToInt(), Sexy::Color(1, 2, 3).ToInt());
}

// A drawn frame pays for one update. Time that passes before the first drawing, such as a slow
// load, therefore does not eat up the fade.
TEST(SceneFades, FadeInCountsOnlyAfterADrawnFrame)
{
    effecttest::Host host(8, 8);
    auto screen = filled(8, 8, 0xFFFFFFFFu);
    Sexy::Graphics g(screen.get());
    FadeInCurrentSceneRenderable fade(1);
    fade.update(0.3f); // nothing drawn yet
    EXPECT_EQ(fade.remaining(), 1.0f);
    fade.draw(g);
    EXPECT_EQ(screen->GetBits()[0] & 0xFFFFFFu, 0u); // the first frame is black
    fade.update(0.3f);
    fade.update(0.3f);
    // Only the first of the two updates since the drawing counts: 1 - 0.3 = 0.7, not 0.4.
    EXPECT_FLOAT_EQ(fade.remaining(), 0.7f);
}

// A fade of no time is over before it starts and draws nothing.
TEST(SceneFades, ZeroDurationsAreFinishedAtOnce)
{
    effecttest::Host host(8, 8);
    auto screen = filled(8, 8, 0xFFFFFFFFu);
    Sexy::Graphics g(screen.get());
    FadeOutCurrentSceneRenderable out(0);
    // A negative duration is treated like zero and does not leave a fade that never ends.
    FadeInCurrentSceneRenderable in(0), negative(-1);
    EXPECT_TRUE(out.is_finished() && in.is_finished() && negative.is_finished());
    out.draw(g);
    in.draw(g);
    negative.draw(g);
    EXPECT_EQ(screen->GetBits()[0], 0xFFFFFFFFu);
}

TEST(SceneFades, AlphaFader)
{
    auto image = filled(4, 4, 0xFFFFFFFFu);
    {
        // The start 1.5 and the end -0.2 are clamped to 1 and 0. After 0.25 of 1 s the alpha is
        // 0.75 * 255 = 191.25, so 191; unclamped it would be 1.5 - 1.7 * 0.25 = 1.075, still fully
        // opaque.
        AlphaFaderImageRenderable fader(image, 0, 1.5f, -0.2f, 1, true);
        EXPECT_EQ(fader.color().mAlpha, 255); // not touched before the first update
        fader.update(0.25f);
        EXPECT_EQ(fader.color().mAlpha, 191);
        fader.update(0.75f);
        EXPECT_EQ(fader.color().mAlpha, 0);
        EXPECT_TRUE(fader.is_dead());
    }
    int calls = 0;
    // With no duration the first update, however short, goes straight to the end value: 0.5 * 255
    // = 127.5, rounded up to 128.
    AlphaFaderImageRenderable instant(image, 0, 0, 0.5f, 0, true);
    instant.set_on_finished([&] { ++calls; });
    instant.update(0.01f);
    EXPECT_EQ(instant.color().mAlpha, 128);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(instant.is_dead());

    AlphaFaderImageRenderable staying(image, 0, 0, 1, 0.5f, false);
    staying.set_on_finished([&] { ++calls; });
    staying.update(1);
    staying.update(1);
    EXPECT_EQ(staying.color().mAlpha, 255);
    // The count is still the one left by the instant fader. A fader that is told to stay keeps its
    // end value and lives on, and its callback is not run, neither on reaching the end nor on the
    // update after it.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(staying.is_dead());
}

// The screenshot fades over the first duration and the black below it over the second. While the
// game is preparing its scene the screenshot still fades, but the black stays opaque and its time
// stands still.
TEST(SceneFades, ShowSceneFollowsTheSpeedAndThePreparation)
{
    effecttest::Host host(64, 48);
    effecttest::Game game;
    auto shot = filled(64, 48, 0xFF808080u);
    const struct {
        double speed;
        int fader, black;
    } cases[] = {{1.0, 244, 238}, {32.0, 85, 0}};
    for (const auto& c : cases) {
        Speed speed(c.speed);
        ShowSceneRenderable show(shot, &game, 0.75f, 0.5f);
        show.update(0.5f);
        EXPECT_EQ(show.fader().color().mAlpha, c.fader) << c.speed;
        EXPECT_EQ(show.black_alpha(), c.black) << c.speed;
    }

    ShowSceneRenderable no_wait(shot, &game, 0.1f, 0);
    EXPECT_EQ(no_wait.black_alpha(), 0);
    EXPECT_FALSE(no_wait.is_finished());
    // Three capped steps make 0.099 s, just short of the 0.1 s; the fourth ends the fade.
    for (int i = 0; i < 4; ++i) // 0.033 s each at normal speed
        no_wait.update(0.2f);
    EXPECT_TRUE(no_wait.fader().is_dead());
    EXPECT_TRUE(no_wait.is_finished());

    game.preparing = true;
    ShowSceneRenderable held(shot, &game, 0.1f, 0.5f);
    auto screen = filled(64, 48, 0xFFFFFFFFu);
    Sexy::Graphics g(screen.get());
    for (int i = 0; i < 40; ++i) {
        held.update(0.03f);
        held.draw(g);
    }
    EXPECT_EQ(held.black_alpha(), 255);
    EXPECT_EQ(held.wait_remaining(), 0.5f);
    EXPECT_FALSE(held.is_finished());
    EXPECT_EQ(screen->GetBits()[0] & 0xFFFFFFu, 0u);
    // Each of the 40 rounds asks for 15 ms of sleep while the game prepares. The host has counted
    // since the start of the test, so the exact total also shows that the earlier effects, with
    // nothing to prepare, asked for none.
    EXPECT_EQ(host.slept_ms, 40 * 15);
    game.preparing = false;
    // 20 * 0.03 = 0.6 s covers the 0.5 s that were held back.
    for (int i = 0; i < 20; ++i)
        held.update(0.03f);
    EXPECT_TRUE(held.is_finished());
}

// The lens is 256 wide and, in the screen's proportions, 192 high, so its centre keeps 128 from
// the sides and 96 from the top and bottom: x stays in 128 to 896 and y in 96 to 672.
TEST(SceneZooms, LensCentreStaysOnScreen)
{
    effecttest::Host host(1024, 768);
    const struct {
        Point2<int> given;
        Point2<float> clamped;
    } cases[] = {{{10, 10}, {128, 96}}, {{1000, 700}, {896, 672}}, {{500, 400}, {500, 400}}};
    for (const auto& c : cases) {
        ShowSceneZoomInRenderable zoom(nullptr, nullptr, nullptr, c.given, 256, 0.75f, 0.25f);
        EXPECT_EQ(zoom.centre(), c.clamped);
    }
}

// The last 0.25 s of the 0.75 s are the fade. While the game prepares, the zoom runs up to 0.5 s
// and waits there fully opaque, however many updates come.
TEST(SceneZooms, ZoomHoldsWhilePreparingThenFades)
{
    effecttest::Host host(1024, 768);
    effecttest::Game game;
    game.preparing = true;
    auto shot = filled(1024, 768, 0xFF405060u);
    ShowSceneZoomInRenderable zoom(&game, shot, nullptr, {512, 384}, 256, 0.75f, 0.25f);
    float quad[4][2];
    zoom.corners(quad);
    EXPECT_FLOAT_EQ(quad[0][0], 0);
    EXPECT_FLOAT_EQ(quad[2][0], 1024);
    for (int i = 0; i < 100; ++i)
        zoom.update(0.03f);
    EXPECT_FLOAT_EQ(zoom.elapsed(), 0.5f);
    // 0.5 of 0.75 s is two thirds of the way, and the easing slows towards the end: 1 - 2 *
    // (1/3)^2 = 7/9.
    EXPECT_FLOAT_EQ(zoom.eased_progress(), 7.0f / 9.0f);
    EXPECT_EQ(zoom.alpha(), 1.0f);
    EXPECT_FALSE(zoom.is_finished());
    game.preparing = false;
    zoom.update(0.03f);
    EXPECT_LT(zoom.alpha(), 1.0f);
    // Together with the update above this is 0.33 s, more than the fade needs, so the elapsed time
    // is seen to stop at 0.75.
    for (int i = 0; i < 10; ++i)
        zoom.update(0.03f);
    EXPECT_FLOAT_EQ(zoom.elapsed(), 0.75f);
    EXPECT_EQ(zoom.alpha(), 0.0f);
    EXPECT_TRUE(zoom.is_finished());
    // Four times larger, the centre in the middle.
    zoom.corners(quad);
    // The final scale is the screen's width over the lens's, 1024 / 256 = 4, so the picture is
    // 4096 wide.
    EXPECT_FLOAT_EQ(quad[2][0] - quad[0][0], 4096);
    EXPECT_FLOAT_EQ(quad[0][0] + (quad[2][0] - quad[0][0]) / 2, 512);
}

// The effect stops the game's updates when it is made and must resume them exactly once: at the
// start of its fade, or in its destructor if it goes before that. A counter other than 0
// afterwards would mean a missing or a doubled resume.
TEST(SceneZooms, FishEyeBalancesTheGameUpdates)
{
    effecttest::Host host(64, 48);
    effecttest::Game game;
    auto shot = filled(64, 48, 0xFF405060u);
    {
        ShowSceneFishEyeRenderable early(&game, shot, nullptr, {32, 24}, 16, 0.75f, 0.25f);
        EXPECT_EQ(game.update_counter, -1);
        early.update(0.03f);
        EXPECT_FALSE(early.update_resumed());
    }
    EXPECT_EQ(game.update_counter, 0);
    {
        ShowSceneFishEyeRenderable late(&game, shot, nullptr, {32, 24}, 16, 0.75f, 0.25f);
        // 17 * 0.03 = 0.51 s just passes 0.5 s, where the fade begins.
        for (int i = 0; i < 17; ++i)
            late.update(0.03f);
        EXPECT_TRUE(late.update_resumed());
        EXPECT_EQ(game.update_counter, 0);
        EXPECT_TRUE(late.lens());
    }
    // The destructor finds the updates resumed already and does not switch them on again.
    EXPECT_EQ(game.update_counter, 0);
}

TEST(ImageZoomIn, StepCapAndCornerTarget)
{
    effecttest::Host host(1024, 768);
    auto picture = filled(16, 12, 0xFF102030u);
    {
        Speed normal(1.0);
        ImageZoomInEffectRenderable zoom(picture, 1, 0.25f, 0.5f, {0, 0});
        zoom.update(0.5f);
        // As in the scene fade, one step at normal speed is worth 0.033 s at most.
        EXPECT_FLOAT_EQ(zoom.remaining(), 1 - 0.033f);
        // The half-size rectangle touches the top-left corner.
        EXPECT_EQ(zoom.target(), Point2<float>(256, 192));
    }
    {
        Speed fast(32.0);
        ImageZoomInEffectRenderable zoom(picture, 1, 0.25f, 0.5f, {1024, 768});
        zoom.update(0.5f);
        EXPECT_FLOAT_EQ(zoom.remaining(), 0.5f);
        // At speed 32 the whole 0.5 s counts. The rectangle is 512 by 384, so for the bottom-right
        // corner its centre is moved in to 1024 - 256 = 768 and 768 - 192 = 576.
        EXPECT_EQ(zoom.target(), Point2<float>(768, 576));
    }
    ImageZoomInEffectRenderable none(picture, 0, 0.25f, 0.5f, {0, 0});
    EXPECT_TRUE(none.is_dead());
}

// The slot holds one effect at a time. Setting a new one kills the old one even in mid-fade, and
// update kills an effect that has finished and leaves the slot free.
TEST(SceneFades, TheSlotKillsAFinishedEffect)
{
    effecttest::Host host(8, 8);
    SceneChangeEffectSlot slot;
    auto first = std::make_shared<FadeOutCurrentSceneRenderable>(1);
    slot.set(first);
    slot.update();
    EXPECT_TRUE(slot.busy());
    auto second = std::make_shared<FadeOutCurrentSceneRenderable>(0.1f);
    slot.set(second); // the first one goes
    EXPECT_TRUE(first->is_dead());
    // The effect is advanced by the test itself; the slot's update then finds it finished.
    second->update(0.2f);
    slot.update();
    EXPECT_FALSE(slot.busy());
    EXPECT_TRUE(second->is_dead());
}
