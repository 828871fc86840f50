// Hurrying the program's start as a player does, with the window's own mouse and keys on the
// title's main menu over the demo's built packages: a click or a key cuts the publisher's logo short
// once the intro's group has loaded, and in the intro a click elsewhere or a key does nothing, while
// a move of the mouse shows the skip button, whose click ends the intro and leaves the menu.
#include "titles/velmora/TitleMenuFixture.h"
#include "titles/velmora/VLMainMenu.h"

#include "game/engine/objects/MovieSkipControl.h"
#include "game/gui/base/BaseIntro.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/MenuIntroBackgoundControl.h"
#include "game/gui/menus/Ferrowick3IntroLoader.h"

#include "resources/GroupResourceManager.h"
#include "resources/ResourceLookup.h"
#include "sexy/WidgetManager.h"
#include "tovak/popcap/gui/LogoScreen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace titletest;

namespace kr = tovak::popcap_game::kr_engine;
namespace vl = tovak::popcap_game::velmora;

class TitleStartHurry : public TitleMenuFixture, public ::testing::WithParamInterface<const char*> {
protected:
    TitleStartHurry() : TitleMenuFixture(1280, 768) {}

    // Frames drawn as the window draws them (the logo advances only once drawn).
    void drawn_frame()
    {
        frame();
        tovak::popcap::snapshot_screen();
    }
    bool drawn_frames_until(const std::function<bool()>& done, int most = 400)
    {
        for (int i = 0; i < most; ++i) {
            if (done())
                return true;
            drawn_frame();
        }
        return done();
    }
    void click(int x, int y)
    {
        app->mWidgetManager->MouseMove(x, y);
        app->mWidgetManager->MouseDown(x, y, 1);
        app->mWidgetManager->MouseUp(x, y, 1);
    }
    // The player's way of hurrying: a click in the middle of the window, or a key.
    void hurry()
    {
        if (std::string(GetParam()) == "click") {
            click(640, 384);
        } else {
            app->mWidgetManager->KeyDown(Sexy::KEYCODE_ESCAPE);
            app->mWidgetManager->KeyUp(Sexy::KEYCODE_ESCAPE);
        }
    }
    tovak::popcap::DefaultLogoScreen* logo() const
    {
        return dynamic_cast<tovak::popcap::DefaultLogoScreen*>(system->top().get());
    }
    kr::FW3Intro* intro() const { return dynamic_cast<kr::FW3Intro*>(menu->background_control().intro().get()); }
    void start(bool with_logo)
    {
        app->mUpdateDuration = 32; // frames of 32 ms
        menu = std::make_shared<vl::VLMainMenu>(*system);
        menu->set_intro("data/animations/intro/intro.a3d");
        menu->set_show_logo(with_logo);
        system->push(menu);
    }
};

TEST_P(TitleStartHurry, AClickOrAKeyCutsTheLogoOnceTheIntroHasLoaded)
{
    start(true);
    ASSERT_TRUE(drawn_frames_until([&] { return logo() && logo()->logo_count() > 0; }));
    tovak::popcap::DefaultLogoScreen* shown = logo();
    ASSERT_EQ(shown->required_groups().count("main_menu_intro"), 1u);
    tovak::resources::GroupResourceManager* grm = tovak::popcap::group_resource_manager();
    ASSERT_TRUE(grm);
    const tovak::BasicStrDup intro_group("main_menu_intro");
    ASSERT_TRUE(drawn_frames_until([&] { return grm->find_group(intro_group) && grm->is_group_loaded(intro_group); }));
    drawn_frame(); // the screen's next update lets it be skipped
    // Each press cuts the logo that shows; the sequence (a logo of 5 s, 150 frames) is over within a
    // few frames.
    int frames_taken = 0;
    for (; frames_taken < 12 && system->top().get() == shown; ++frames_taken) {
        hurry();
        drawn_frame();
    }
    EXPECT_NE(system->top().get(), shown) << "the logo was cut short";
    EXPECT_LT(frames_taken, 12);
    EXPECT_TRUE(drawn_frames_until([&] { return intro() != nullptr; }, 60)) << "the intro follows";
}

TEST_P(TitleStartHurry, AMouseMoveShowsTheIntrosSkipButtonWhoseClickEndsIt)
{
    start(false);
    ASSERT_TRUE(drawn_frames_until([&] { return intro() != nullptr; }));
    kr::FW3Intro* playing = intro();
    kr::MovieSkipControl& skip = playing->skip_control();
    ASSERT_TRUE(drawn_frames_until([&] { return skip.parent() != nullptr; })) << "the skip button comes";
    // Neither a click elsewhere nor a key ends the intro.
    hurry();
    for (int i = 0; i < 12; ++i)
        drawn_frame();
    ASSERT_EQ(intro(), playing);
    // The mouse moves once the intro has played a second: the button fades in and stays.
    app->mWidgetManager->MouseMove(600, 300);
    app->mWidgetManager->MouseMove(620, 310);
    ASSERT_TRUE(drawn_frames_until([&] { return skip.state() == kr::MovieSkipControl::shown; }, 20));
    const tovak::math::Point2<int> at = skip.button().absolute_position();
    click(at.x() + skip.button().dimensions().width() / 2, at.y() + skip.button().dimensions().height() / 2);
    EXPECT_TRUE(drawn_frames_until([&] { return intro() == nullptr; }, 10)) << "the click on it ended the intro";
}

INSTANTIATE_TEST_SUITE_P(Ways, TitleStartHurry, ::testing::Values("click", "key"));

} // namespace
