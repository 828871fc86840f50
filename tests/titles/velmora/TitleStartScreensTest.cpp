// The screens of the program's start in both screen shapes: the publisher's logo and the intro
// behind the main menu cover the screen with their pictures' middles in its middle, and the loading
// effect of a new game lies there too, the wide screen (1280 by 768) as the 4:3 one (1024 by 768,
// showing the middle of the wide layout) (tests/data/golden/start_logo_wide.png, start_logo_4x3.png,
// start_intro_wide.png, start_intro_4x3.png: the logo at rest, the intro's panels at their places
// with their texts written), and so do the credits the main menu opens (credits_wide.png,
// credits_4x3.png; credits_de.png in German). The intro's panels show the texts of the language
// files, English and German.
#include "titles/velmora/PhrasePanels.h"
#include "titles/velmora/TitleMenuFixture.h"
#include "titles/velmora/VLMainMenu.h"

#include "game/gui/base/BaseIntro.h"
#include "game/gui/base/MenuIntroBackgoundControl.h"
#include "game/gui/engine/MainMenuScreen.h"
#include "game/gui/menus/CreditsScreen.h"
#include "game/gui/menus/Ferrowick3IntroLoader.h"
#include "game/logic/GameSession.h"
#include "resources/GameResources.h"

#include "animation/render/AnimationRender.h"
#include "app/ScreenCapture.h"
#include "game/gui/menus/LoadingProgressRenderable.h"
#include "media/Graphics3D.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/LogoScreen.h"
#include "tovak/popcap/gui/NoProgressEffects.h"
#include "tovak/popcap/gui/Spot.h"
#include "tovak/popcap/gui/TextRenderControl.h"
#include "tovak/popcap/gui/TextSpotProp.h"

#include "support/GoldenPicture.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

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

// The pixels inside the box darker than the threshold (the sum of the three channels).
int dark_pixels(const std::vector<uint32_t>& pixels, int width, int left, int top, int right, int bottom, int threshold)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const uint32_t p = pixels[size_t(y) * width + x];
            count += int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF) < threshold;
        }
    return count;
}

// The intro's panels on the wide layout, where they rest (the 4:3 screen shows them 128 pixels
// further left), and the parchment inside their frames that their texts are written on.
struct Panel {
    int left, right;
};
constexpr Panel intro_panels[] = {{148, 588}, {692, 1132}};
constexpr int intro_panel_top = 528, intro_panel_bottom = 708, intro_panel_frame = 20;
// The intro's time at which both texts are written and the panels rest.
constexpr float intro_texts_written = 8.0f;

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

    // The logo, over the whole layout, faded in over its first second: its picture covers the
    // screen and its emblem and name (the gilt, the brightest pixels) lie in its middle.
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
    for (int y : {2, 384, 765})
        for (int x : {2, width / 2, width - 3})
            EXPECT_NE(shown[size_t(y) * width + x] & 0xFFFFFF, 0u) << "the logo's ground at " << x << ", " << y;
    const Lit at = lit_box(shown, width, height, 3 * 170);
    EXPECT_GT(at.right - at.left, 600) << "the publisher's name";
    EXPECT_NEAR(at.middle_x(), width / 2, 4) << at.left << " to " << at.right;
    EXPECT_NEAR(at.middle_y(), height / 2 - 16, 12) << at.top << " to " << at.bottom;
    if (const char* update = std::getenv("VELMORA_UPDATE_GOLDEN"); update && *update == '1')
        EXPECT_TRUE(testsupport::write_argb_png(
            std::string(VELMORA_TEST_DATA) + "/golden/" + name("start_logo") + ".png", shown, width, height));
    else
        testsupport::expect_matches_reference(shown, width, height, name("start_logo"));

    // The intro behind the menu once the logo is gone: its backdrop over the whole screen and its
    // two panels, slid in from the sides, at their places either side of the middle, whole on the
    // screen, their texts written on them.
    ASSERT_TRUE(drawn_frames_until([&] { return system->top() == menu && menu->background_control().intro(); }));
    auto* intro = dynamic_cast<tovak::popcap_game::kr_engine::FW3Intro*>(menu->background_control().intro().get());
    ASSERT_TRUE(intro);
    ASSERT_TRUE(drawn_frames_until([&] { return intro->intro_control().time() >= intro_texts_written; }, 600));
    shown = picture();
    for (int y : {10, 384, 700}) {
        EXPECT_NE(shown[size_t(y) * width] & 0xFFFFFF, 0u) << "the backdrop at the left edge, y " << y;
        EXPECT_NE(shown[size_t(y) * width + width - 1] & 0xFFFFFF, 0u) << "the backdrop at the right edge, y " << y;
    }
    const int offset = GetParam() ? 0 : 128;
    const Lit panels = lit_box(shown, width, height, 3 * 200, intro_panel_top, intro_panel_bottom);
    EXPECT_NEAR(panels.middle_x(), width / 2, 4) << panels.left << " to " << panels.right;
    EXPECT_NEAR(panels.left, intro_panels[0].left - offset, 12) << "less the frame's darker edge";
    EXPECT_NEAR(panels.right, intro_panels[1].right - offset, 12);
    for (const Panel& panel : intro_panels)
        EXPECT_GT(dark_pixels(shown, width, panel.left - offset + intro_panel_frame,
                              intro_panel_top + intro_panel_frame, panel.right - offset - intro_panel_frame,
                              intro_panel_bottom - intro_panel_frame, 3 * 110),
                  1500)
            << "the text on the panel at " << panel.left;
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

// The intro's texts in the language of the packages: each of its two panels asks for its text by
// its key, gets the language file's text and, once typed out, draws it whole in the demo's font.
class TitleIntroTexts : public TitleMenuFixture, public ::testing::WithParamInterface<const char*> {
protected:
    TitleIntroTexts() : TitleMenuFixture(1280, 768, GetParam()) {}
};

TEST_P(TitleIntroTexts, ThePanelsShowTheTextsOfTheLanguageFile)
{
    // The language file's texts, read as a player's package holds them.
    pugi::xml_document texts;
    ASSERT_NO_FATAL_FAILURE(titletest::read_language_texts(language, texts));

    menu = std::make_shared<vl::VLMainMenu>(*system);
    menu->set_intro("data/animations/intro/intro.a3d");
    menu->set_show_logo(false); // the logo has its own test
    system->push(menu);
    tovak::popcap_game::kr_engine::FW3Intro* intro = nullptr;
    ASSERT_TRUE(frames_until([&] {
        intro = dynamic_cast<tovak::popcap_game::kr_engine::FW3Intro*>(menu->background_control().intro().get());
        return intro != nullptr;
    }));
    tovak::popcap::TextRenderControl& control = intro->intro_control();
    ASSERT_TRUE(frames_until([&] { return control.time() >= intro_texts_written; }, 600));
    ASSERT_NO_FATAL_FAILURE(titletest::expect_panels_show_their_texts(control, texts, "root/"));
    const std::vector<uint32_t> drawn = picture();
    for (const Panel& panel : intro_panels)
        EXPECT_GT(dark_pixels(drawn, width, panel.left + intro_panel_frame, intro_panel_top + intro_panel_frame,
                              panel.right - intro_panel_frame, intro_panel_bottom - intro_panel_frame, 3 * 110),
                  1500)
            << "the text on the panel at " << panel.left;
    // The English picture is start_intro_wide.png; the German one shows its umlauts.
    if (language != "en")
        expect_picture("start_intro_" + language);
}

// The credits a German player opens from the menu: their rising text in German, from the language's
// own picture package (credits_de.png).
class TitleCreditsInGerman : public TitleMenuFixture {
protected:
    TitleCreditsInGerman() : TitleMenuFixture(1280, 768, "de") {}
};

TEST_F(TitleCreditsInGerman, TheirTextIsTheLanguagesOwn)
{
    show_the_menu_to_ada();
    ASSERT_FALSE(HasFatalFailure());
    menu->open_credits();
    auto credits = [&] { return dynamic_cast<tovak::popcap_game::kr_engine::CreditsScreen*>(system->top().get()); };
    ASSERT_TRUE(frames_until([&] {
        tovak::popcap::snapshot_screen();
        return credits() != nullptr;
    }));
    for (int i = 0; i < 60; ++i) {
        frame();
        tovak::popcap::snapshot_screen();
    }
    expect_picture("credits_de");
    credits()->on_escape_key();
}

INSTANTIATE_TEST_SUITE_P(Languages, TitleIntroTexts, ::testing::Values("en", "de"));

INSTANTIATE_TEST_SUITE_P(Shapes, TitleStartScreens, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Wide" : "FourByThree";
                         });

} // namespace
