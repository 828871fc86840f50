// The screens of the program's start in both screen shapes: the publisher's logo, the intro behind
// the main menu and the loading effect of a new game lie in the middle of the screen, the wide one
// (1280 by 768) as the 4:3 one (1024 by 768, showing the middle of the wide layout)
// (tests/data/golden/start_logo_wide.png, start_logo_4x3.png, start_intro_wide.png,
// start_intro_4x3.png: the logo at rest, the intro's panels at their places), and so do the credits
// the main menu opens (credits_wide.png, credits_4x3.png).
#include "titles/velmora/TitleMenuFixture.h"
#include "titles/velmora/VLMainMenu.h"

#include "game/gui/base/BaseIntro.h"
#include "game/gui/base/MenuIntroBackgoundControl.h"
#include "game/gui/engine/MainMenuScreen.h"
#include "game/gui/menus/CreditsScreen.h"
#include "game/logic/GameSession.h"
#include "resources/GameResources.h"

#include "animation/render/AnimationRender.h"
#include "app/ScreenCapture.h"
#include "game/gui/menus/LoadingProgressRenderable.h"
#include "media/Graphics3D.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/LogoScreen.h"
#include "tovak/popcap/gui/NoProgressEffects.h"

#include "support/GoldenPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace titletest;
namespace vl = tovak::popcap_game::velmora;

// The box of the pixels brighter than the threshold (the sum of the three channels).
struct Lit {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    int middle_x() const { return (left + right + 1) / 2; }
    int middle_y() const { return (top + bottom + 1) / 2; }
};

Lit lit_box(const std::vector<uint32_t>& pixels, int width, int height, int threshold, int from_y = 0, int to_y = -1)
{
    Lit box;
    for (int y = from_y; y < (to_y < 0 ? height : to_y); ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[size_t(y) * width + x];
            if (int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF) <= threshold)
                continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x + 1);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y + 1);
        }
    return box;
}

// True: the wide shape; false: the 4:3 one, laid out on the wide size 128 pixels in.
class TitleStartScreens : public TitleMenuFixture, public ::testing::WithParamInterface<bool> {
protected:
    TitleStartScreens() : TitleMenuFixture(GetParam() ? 1280 : 1024, 768) {}
    void shape(TitleApp& shaped) override
    {
        if (GetParam())
            return;
        shaped.mWideWidth = shaped.mWindowWidth = 1280;
        shaped.mWideHeight = shaped.mWindowHeight = 768;
        shaped.mLetterboxX = 128;
    }
    // Frames drawn as the window draws them (the logo advances only once drawn).
    bool drawn_frames_until(const std::function<bool()>& done, int most = 400)
    {
        return frames_until(
            [&] {
                tovak::popcap::snapshot_screen();
                return done();
            },
            most);
    }
    void drawn_frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            frame();
            tovak::popcap::snapshot_screen();
        }
    }
    std::string name(const char* what) const { return std::string(what) + (GetParam() ? "_wide" : "_4x3"); }
};

TEST_P(TitleStartScreens, TheLogoAndTheIntroLieInTheMiddleOfTheScreen)
{
    app->mUpdateDuration = 32; // frames of 32 ms
    menu = std::make_shared<vl::VLMainMenu>(*system);
    menu->set_intro("data/animations/intro/intro.a3d");
    system->push(menu);

    // The logo, 256 by 128, faded in over its first second: its middle at the screen's.
    ASSERT_TRUE(drawn_frames_until([&] { return dynamic_cast<tovak::popcap::LogoFaderScreen*>(system->top().get()); }));
    auto* logo = dynamic_cast<tovak::popcap::LogoFaderScreen*>(system->top().get());
    ASSERT_TRUE(drawn_frames_until([&] { return logo->logo_count() > 0; }));
    // Its brightest frame, once faded in.
    std::vector<uint32_t> shown;
    uint64_t brightest = 0;
    for (int i = 0; i < 160 && system->top().get() == logo; ++i) {
        std::vector<uint32_t> now = picture();
        uint64_t sum = 0;
        for (uint32_t p : now)
            sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
        if (sum > brightest) {
            brightest = sum;
            shown = std::move(now);
        }
        frame();
    }
    ASSERT_FALSE(shown.empty()) << "the logo showed";
    const Lit at = lit_box(shown, width, height, 60);
    EXPECT_NEAR(at.right - at.left, 256, 4);
    EXPECT_NEAR(at.middle_x(), width / 2, 2) << at.left << " to " << at.right;
    EXPECT_NEAR(at.middle_y(), height / 2, 2) << at.top << " to " << at.bottom;
    if (const char* update = std::getenv("VELMORA_UPDATE_GOLDEN"); update && *update == '1')
        EXPECT_TRUE(testsupport::write_argb_png(
            std::string(VELMORA_TEST_DATA) + "/golden/" + name("start_logo") + ".png", shown, width, height));
    else
        testsupport::expect_matches_reference(shown, width, height, name("start_logo"));

    // The intro behind the menu once the logo is gone: its backdrop over the whole screen and its
    // two panels, slid in from the sides, at their places either side of the middle.
    ASSERT_TRUE(drawn_frames_until([&] { return system->top() == menu && menu->background_control().intro(); }));
    // Its last frame: the panels at their places.
    for (int i = 0; i < 400; ++i) {
        const std::shared_ptr<tovak::popcap_game::gui::BaseIntro> intro = menu->background_control().intro();
        float overrun = 0;
        bool skipped = false;
        if (!intro || intro->is_finished(&overrun, &skipped))
            break;
        shown = picture();
        frame();
    }
    for (int y : {10, 384, 700}) {
        EXPECT_NE(shown[size_t(y) * width] & 0xFFFFFF, 0u) << "the backdrop at the left edge, y " << y;
        EXPECT_NE(shown[size_t(y) * width + width - 1] & 0xFFFFFF, 0u) << "the backdrop at the right edge, y " << y;
    }
    const Lit panels = lit_box(shown, width, height, 3 * 200, 234, 534);
    EXPECT_NEAR(panels.middle_x(), width / 2, 4) << panels.left << " to " << panels.right;
    expect_picture(name("start_intro"));
}

// The loading effect of a new game as the main menu makes it, drawn where the loading screen draws
// it (a screen lies on the layout, its left edge at the 4:3 screen's): its wheel in the middle.
TEST_P(TitleStartScreens, TheLoadingEffectsWheelTurnsInTheMiddleOfTheScreen)
{
    const std::shared_ptr<tovak::popcap_game::GameResources>& resources = system->game_session()->resources();
    ASSERT_TRUE(resources);
    auto render = std::make_shared<tovak::popcap::a3d::AnimationRender>();
    render->set_animation(resources->animation("loading_np/loading_np"));
    ASSERT_TRUE(render->animation()) << "the demo's loading_np animation";
    tovak::popcap::A3dNPEffect wheel_only(nullptr, render);
    wheel_only.update(0.01f); // the veil still clear
    Sexy::Graphics3D g(renderer->screen_image());
    g.SetColor(Sexy::Color(0, 0, 0));
    g.FillRect(0, 0, width, height);
    const tovak::math::Point2<int> offset = tovak::popcap::GuiHost::get().screen_offset();
    EXPECT_EQ(offset.x(), GetParam() ? 0 : 128);
    g.Translate(-offset.x(), -offset.y());
    wheel_only.draw(g);
    int w = 0, h = 0;
    const std::vector<uint32_t> shown = rendertest::back_buffer(*renderer, w, h);
    ASSERT_EQ(w, width);
    const Lit wheel = lit_box(shown, width, height, 200);
    EXPECT_NEAR(wheel.right - wheel.left, 56, 8); // the dots of its 64 pixel square
    EXPECT_NEAR(wheel.middle_x(), width / 2, 2) << wheel.left << " to " << wheel.right;
    EXPECT_NEAR(wheel.middle_y(), height / 2, 2) << wheel.top << " to " << wheel.bottom;
}

// The loading bar of a new game, drawn as the loading screen draws it (on the layout, the 4:3
// screen's left edge at its own) and full: its brass frame in the middle of the screen.
TEST_P(TitleStartScreens, TheLoadingBarLiesInTheMiddleOfTheScreen)
{
    struct Full : tovak::popcap_game::kr_engine::LoadingProgressRenderable {
        using LoadingProgressRenderable::draw_animation;
    } loading;
    const std::shared_ptr<tovak::popcap::a3d::Animation>& animation =
        tovak::popcap_game::kr_engine::LoadingProgressRenderable::shared_animation();
    ASSERT_TRUE(animation) << "the demo's loading animation";
    Sexy::Graphics3D g(renderer->screen_image());
    g.SetColor(Sexy::Color(0, 0, 0));
    g.FillRect(0, 0, width, height);
    const tovak::math::Point2<int> offset = tovak::popcap::GuiHost::get().screen_offset();
    g.Translate(-offset.x(), -offset.y());
    loading.draw_animation(g, *animation, animation->length());
    int w = 0, h = 0;
    const std::vector<uint32_t> shown = rendertest::back_buffer(*renderer, w, h);
    ASSERT_EQ(w, width);
    const Lit bar = lit_box(shown, width, height, 60);
    EXPECT_NEAR(bar.right - bar.left, 400, 8) << "the frame, 400 pixels wide";
    EXPECT_NEAR(bar.middle_x(), width / 2, 2) << bar.left << " to " << bar.right;
}

// The credits from the main menu: their night sky over the whole screen, its moon 328 pixels right
// of the middle in both shapes.
TEST_P(TitleStartScreens, TheCreditsCoverTheScreenWithTheirPictureInItsMiddle)
{
    show_the_menu_to_ada();
    ASSERT_FALSE(HasFatalFailure());
    menu->open_credits();
    auto credits = [&] { return dynamic_cast<tovak::popcap_game::kr_engine::CreditsScreen*>(system->top().get()); };
    ASSERT_TRUE(drawn_frames_until([&] { return credits() != nullptr; })) << typeid(*system->top()).name();
    drawn_frames(60);
    const std::vector<uint32_t> shown = picture();
    for (int y : {10, 450})
        for (int x : {0, width / 2, width - 1}) {
            const uint32_t p = shown[size_t(y) * width + x];
            const int r = int((p >> 16) & 0xFF), b = int(p & 0xFF);
            EXPECT_GT(b, r + 16) << "the credits' sky at " << x << ", " << y << ": " << std::hex << p;
        }
    auto brightness = [&](int x, int y) {
        const uint32_t p = shown[size_t(y) * width + x];
        return int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF);
    };
    const int moon_x = width / 2 + 328;
    for (int x : {moon_x - 40, moon_x, moon_x + 40})
        EXPECT_GT(brightness(x, 130), 3 * 190) << "the moon at " << x;
    for (int x : {moon_x - 60, moon_x + 60})
        EXPECT_LT(brightness(x, 130), 3 * 100) << "the sky beside the moon at " << x;
    expect_picture(name("credits"));
    credits()->on_escape_key();
}

INSTANTIATE_TEST_SUITE_P(Shapes, TitleStartScreens, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Wide" : "FourByThree";
                         });

} // namespace
