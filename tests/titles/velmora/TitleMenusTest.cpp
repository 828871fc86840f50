// The menu screens on the demo's built packages, headless through the renderer:
// - the options opened from the main menu (labels, checks, sliders: tests/data/golden/options_screen.png),
//   the sound slider moved and applied: stored and reported; "Wide screen" unticked and OK through
//   the widget manager: the 4:3 shape, the other boxes as they were, shown again on reopening, the
//   player's file keeping its words; a program started in the 4:3 window and switched to the wide
//   one showing the menu's wide backdrop at once (tests/data/golden/main_menu_switched_to_wide.png);
// - a game started from the menu: the pause menu from the interface's Escape (the game paused), its
//   options and back into the game, resume, then save and exit after the question, back at the menu
//   whose song fades in again; the question asked in words on its own board
//   (tests/data/golden/pause_menu_save_and_exit_question.png);
// - the rate-now strip from the menu's button; a player made and one deleted through the list;
// - the trophy room for a player who has earned nothing yet: the room behind its loading screen, the
//   cup's first level as its phantom and the vase, the tooltip of the hovered cup
//   (tests/data/golden/trophy_room.png); the sounds paused while it is open; the exit zone's cursor
//   and a press there closing it; its Back button within the 4:3 screen.
#include "titles/velmora/TitleMenuFixture.h"
#include "titles/velmora/VLGameScreen.h"
#include "titles/velmora/VLMainMenu.h"

#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/GameResourcesLoaders.h"
#include "game/gui/base/MenuIntroBackgoundControl.h"
#include "game/gui/base/MessageBoxScreen.h"
#include "game/gui/menus/GameMenuScreen.h"
#include "game/gui/menus/LoadingProgressRenderable.h"
#include "game/gui/menus/MenuRenderable.h"
#include "game/gui/menus/MenuScreens.h"
#include "game/gui/menus/OptionsScreen.h"
#include "game/gui/menus/RateNowScreen.h"
#include "game/gui/menus/TrophyRoomScreen.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameSession.h"
#include "game/logic/Paths.h"

#include "animation/Model.h"
#include "app/Configuration.h"
#include "app/ScreenCapture.h"
#include "media/DMusicInterface.h"
#include "media/DSoundManager.h"
#include "resources/SoundPlayback.h"
#include "resources/SoundResources.h"
#include "sexy/WidgetManager.h"
#include "tovak/popcap/gui/BasicButton.h"
#include "tovak/popcap/gui/BasicScreen.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/GrmLoadingScreen.h"
#include "tovak/popcap/gui/Input.h"
#include "tovak/popcap/gui/PushButtons.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/Slidebar.h"
#include "tovak/popcap/gui/Static.h"

#include "support/GlobalGuard.h"
#include "support/GoldenPicture.h"
#include "support/TestSupport.h"
#include "tests/game/logic/DemoPackages.h"
#include "tests/media/RendererFixture.h"

#include <gtest/gtest.h>

#include <map>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace {

using namespace titletest;

namespace kr = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;
namespace popcap = tovak::popcap;
namespace vl = tovak::popcap_game::velmora;
using tovak::popcap::PropertyManagerSelecter;

class TitleMenus : public TitleMenuFixture {
protected:
    TitleMenus() : TitleMenuFixture(1280, 768) {}

    void SetUp() override
    {
        TitleMenuFixture::SetUp();
        if (HasFatalFailure())
            return;
        kr::set_statistics_poster([this](const std::string& e) { events.push_back(e); });
    }
    void TearDown() override
    {
        kr::set_statistics_poster(nullptr);
        room.reset();
        resources.reset();
        TitleMenuFixture::TearDown();
    }
    // The resources as the edition "ce" has them, with the room's own group.
    void give_resources() override
    {
        resources = std::make_shared<tovak::popcap_game::GameResources>("data", "data_en", "fonts", "gui", "sounds");
        resources->set_group("trophy_room", false);
        resources->load_descriptions();
        system->game_session()->set_resources(resources);
    }
    void press_escape()
    {
        system->dispatch_event(popcap::KeyPressEvent(input, 27));
        frame();
    }
    kr::KestrelRoadGameSession& session() const
    {
        return dynamic_cast<kr::KestrelRoadGameSession&>(*system->game_session());
    }
    void move_to(int x, int y)
    {
        input.set_cursor_position({x, y});
        room->room()->process_event(popcap::PositionEvent(input, 0, 0));
    }
    // The player's file as a first start writes it, in the window's shape given, and the window
    // made from it as the start makes it.
    void make_the_window_of_the_file(bool wide)
    {
        tovak::popcap::Configuration& file = tovak::popcap::user_configuration();
        file.set_string("options/@full_screen", "false");
        file.set_string("options/@wide_screen", wide ? "true" : "false");
        file.set_string("options/@keep_aspect_ratio", "false");
        app->mIs3x4 = !kr::cfg_wide_screen();
        app->mStretchPicture = !kr::cfg_keep_aspect_ratio();
        app->m3x4Width = 1024;
        app->m3x4Height = 768;
        app->Sexy::SexyAppBase::Init();
    }
    // A click in the middle of the control, as a player makes it through the window's widget manager.
    void click(popcap::Control& c)
    {
        const auto at = c.absolute_position();
        const auto size = c.dimensions();
        const int x = at.x() + size.width() / 2, y = at.y() + size.height() / 2;
        app->mWidgetManager->MouseMove(x, y);
        frame();
        app->mWidgetManager->MouseDown(x, y, 1);
        app->mWidgetManager->MouseUp(x, y, 1);
        frame();
    }
    // The options from the menu's button, a few frames after they opened; null when they did not.
    kr::OptionsScreen* open_options()
    {
        click(*menu->options_button().control);
        kr::OptionsScreen* options = nullptr;
        frames_until([&] {
            options = dynamic_cast<kr::OptionsScreen*>(system->top().get());
            return options != nullptr;
        });
        frames(4);
        return options;
    }

    std::shared_ptr<tovak::popcap_game::GameResources> resources;
    std::shared_ptr<kr::TrophyRoomScreen> room;
    popcap::Input input;
    std::vector<std::string> events;
};

TEST_F(TitleMenus, TheOptionsFromTheMainMenuStoreAndReportTheMovedSoundSlider)
{
    show_the_menu_to_ada();
    auto* options_button = dynamic_cast<popcap::BasicButton*>(menu->options_button().control.get());
    ASSERT_TRUE(options_button);
    options_button->on_click();
    kr::OptionsScreen* options = nullptr;
    ASSERT_TRUE(frames_until([&] {
        options = dynamic_cast<kr::OptionsScreen*>(system->top().get());
        return options != nullptr;
    }));
    for (int i = 0; i < 4; ++i)
        frame();
    popcap::Slidebar& sfx = options->slider(kr::OptionsScreen::sfx);
    // A press on the groove at 40 % of the slider's way.
    sfx.MouseDown(int(sfx.mWidth * 0.4), sfx.mHeight / 2, 0, 1);
    sfx.MouseUp(int(sfx.mWidth * 0.4), sfx.mHeight / 2, 0, 1);
    frame();
    expect_picture("options_screen");
    const int moved = sfx.percent();
    EXPECT_NEAR(moved, 40, 6);
    events.clear();
    options->apply();
    EXPECT_EQ(kr::cfg_sfx_volume(), unsigned(moved));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().rfind("options&action=apply&", 0), 0u) << events.front();
    EXPECT_NE(events.front().find("&sfx_volume=" + std::to_string(moved)), std::string::npos) << events.front();
}

// Unticking "Wide screen" and OK, as a player clicks them through the window's widget manager,
// makes the window anew in the 4:3 shape; "Keep the picture's shape" stays as it was; the reopened
// options show both choices; the player's file keeps "true" and "false" as words; ticking the box
// again gives the wide shape back.
TEST_F(TitleMenus, TheWindowShapeBoxesEachChangeTheirOwnSettingAndShowItAgain)
{
    const tovak::popcap::Configuration stored = tovak::popcap::user_configuration();
    testsupport::OnScopeExit put_back([&] { tovak::popcap::user_configuration() = stored; });
    show_the_menu_to_ada();
    if (HasFatalFailure())
        return;
    make_the_window_of_the_file(true);
    ASSERT_EQ(app->mWidth, 1280);
    tovak::popcap::Configuration& file = tovak::popcap::user_configuration();
    using O = kr::OptionsScreen;

    kr::OptionsScreen* options = open_options();
    ASSERT_TRUE(options);
    EXPECT_FALSE(options->check_button(O::full_screen).is_checked());
    EXPECT_TRUE(options->check_button(O::wide_screen).is_checked());
    EXPECT_FALSE(options->check_button(O::keep_aspect_ratio).is_checked());
    click(options->check_button(O::wide_screen));
    EXPECT_FALSE(options->check_button(O::wide_screen).is_checked());
    click(*options->button("ok"));
    ASSERT_TRUE(frames_until([&] { return system->top() == menu; }));

    EXPECT_TRUE(app->mIs3x4);
    EXPECT_EQ(app->mWidth, 1024); // the 4:3 screen, laid out in the middle of the wide area
    EXPECT_EQ(app->mHeight, 768);
    EXPECT_EQ(app->mWindowWidth, 1280);
    Sexy::Rect client;
    ASSERT_TRUE(app->GetClientRect(client));
    EXPECT_EQ(client, Sexy::Rect(0, 0, 1024, 768)); // the window takes the 4:3 size
    EXPECT_EQ(app->mLetterboxX, 128);
    EXPECT_TRUE(app->mIsWindowed);
    EXPECT_TRUE(app->mStretchPicture);
    EXPECT_EQ(file.get_string("options/@wide_screen", ""), "false");
    EXPECT_EQ(file.get_string("options/@keep_aspect_ratio", ""), "false");
    EXPECT_EQ(file.get_string("options/@full_screen", ""), "false");

    options = open_options();
    ASSERT_TRUE(options);
    EXPECT_FALSE(options->check_button(O::wide_screen).is_checked());
    EXPECT_FALSE(options->check_button(O::keep_aspect_ratio).is_checked());
    EXPECT_FALSE(options->check_button(O::full_screen).is_checked());
    click(options->check_button(O::wide_screen));
    click(*options->button("ok"));
    ASSERT_TRUE(frames_until([&] { return system->top() == menu; }));
    EXPECT_FALSE(app->mIs3x4);
    EXPECT_EQ(app->mWidth, 1280);
    EXPECT_EQ(app->mLetterboxX, 0);
    EXPECT_EQ(file.get_string("options/@wide_screen", ""), "true");
    EXPECT_EQ(file.get_string("options/@keep_aspect_ratio", ""), "false");
}

// A program started in the 4:3 window switched to the wide one in the options, the menu up: the
// menu shows the wide backdrop over the whole window at once, as a start in the wide window shows
// it, with no black band at its sides (tests/data/golden/main_menu_switched_to_wide.png); switched
// back, the 4:3 backdrop again.
TEST_F(TitleMenus, TheMenusBackdropFollowsTheOptionsSwitchOfTheWindowsShape)
{
    const tovak::popcap::Configuration stored = tovak::popcap::user_configuration();
    testsupport::OnScopeExit put_back([&] { tovak::popcap::user_configuration() = stored; });
    make_the_window_of_the_file(false);
    ASSERT_EQ(app->mWidth, 1024);
    show_the_menu_to_ada();
    if (HasFatalFailure())
        return;
    frames(2);
    const auto backdrop = [&] {
        const auto* shown = dynamic_cast<const kr::MenuRenderable*>(menu->background_control().background().get());
        return shown ? shown->path() : std::string("none");
    };
    EXPECT_EQ(backdrop(), "root/gui/main_menu/background");
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "to wide" : "back to 4:3");
        kr::OptionsScreen* options = open_options();
        ASSERT_TRUE(options);
        click(options->check_button(kr::OptionsScreen::wide_screen));
        click(*options->button("ok"));
        ASSERT_TRUE(frames_until([&] { return system->top() == menu; }));
        ASSERT_EQ(app->mWidth, wide ? 1280 : 1024);
        system->relayout_screens(); // as the program's window, made anew, lays out its screens
        frames(2);
        EXPECT_EQ(backdrop(), wide ? "root/gui/main_menu/background_wide" : "root/gui/main_menu/background");
        if (!wide)
            continue;
        const std::vector<uint32_t> shown = picture();
        int dark = 0, looked = 0;
        for (int y = 0; y < height; y += 4)
            for (int x : {0, 60, 127, 1152, 1220, 1279}) {
                ++looked;
                dark += (shown[size_t(y) * width + x] & 0xFFFFFF) == 0;
            }
        EXPECT_LT(dark, looked / 20) << "black bands beside the menu's middle";
        expect_picture("main_menu_switched_to_wide");
    }
}

TEST_F(TitleMenus, ThePauseMenuPausesOpensTheOptionsResumesAndSavesAndExitsAfterItsQuestion)
{
    show_the_menu_to_ada();
    auto* start = dynamic_cast<popcap::BasicButton*>(menu->start_button().control.get());
    ASSERT_TRUE(start);
    start->on_click();
    ASSERT_TRUE(frames_until([&] { return menu->difficulty() && system->top() == menu->difficulty(); }));
    dynamic_cast<kr::KRSelectDifficultScreen&>(*menu->difficulty()).select(1);
    dynamic_cast<kr::KRSelectDifficultScreen&>(*menu->difficulty()).accept();
    ASSERT_TRUE(frames_until([&] { return in_the_hall(); }));
    EXPECT_TRUE(menu->music().is_faded());

    // Escape: the pause menu over the paused game; its options, cancelled, lead back into the game.
    press_escape();
    std::shared_ptr<kr::GameMenuScreen> pause_menu = game_screen()->game_menu();
    ASSERT_TRUE(pause_menu);
    EXPECT_TRUE(system->is_paused());
    pause_menu->choose(kr::GameMenuScreen::to_options);
    kr::OptionsScreen* options = nullptr;
    ASSERT_TRUE(frames_until([&] {
        options = dynamic_cast<kr::OptionsScreen*>(system->top().get());
        return options != nullptr;
    }));
    options->cancel();
    ASSERT_TRUE(frames_until([&] { return system->top().get() == game_screen(); }));
    EXPECT_FALSE(system->is_paused());

    // Again, and resume.
    press_escape();
    pause_menu = game_screen()->game_menu();
    ASSERT_TRUE(pause_menu);
    pause_menu->choose(kr::GameMenuScreen::to_resume);
    ASSERT_TRUE(frames_until([&] { return system->top().get() == game_screen(); }));
    EXPECT_FALSE(system->is_paused());
    EXPECT_NE(std::find(events.begin(), events.end(), "game_menu&to=resume"), events.end());

    // Save and exit: "no" keeps the menu; asked again, "yes" saves and leaves for the main menu.
    press_escape();
    pause_menu = game_screen()->game_menu();
    ASSERT_TRUE(pause_menu);
    pause_menu->choose(kr::GameMenuScreen::to_main_menu);
    ASSERT_TRUE(pause_menu->confirmation());
    frame();
    pause_menu->confirmation()->button("no")->on_click();
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(system->top(), pause_menu);
    pause_menu->choose(kr::GameMenuScreen::to_main_menu);
    frame();
    ASSERT_TRUE(pause_menu->confirmation());
    pause_menu->confirmation()->button("yes")->on_click();
    ASSERT_TRUE(frames_until([&] { return system->top() == menu && !system->game_session()->game(); }));
    EXPECT_NE(std::find(events.begin(), events.end(), "game_menu&to=main_menu"), events.end());
    EXPECT_TRUE(session().saved_game_exists("main", session().user()));
    EXPECT_FALSE(menu->music().is_faded());
}

// The pause menu's question before saving and leaving asks in words on its own board, over the
// darkened pause menu (tests/data/golden/pause_menu_save_and_exit_question.png).
TEST_F(TitleMenus, ThePauseMenusSaveAndExitQuestionShowsItsBoardAndItsText)
{
    app->mUpdateDuration = 10;
    new_game_in_the_hall();
    ASSERT_FALSE(HasFatalFailure());
    for (int i = 0; i < 8; ++i) { // the hall drawn, as the pause menu darkens a picture of it
        frame();
        popcap::snapshot_screen();
    }
    press_escape();
    std::shared_ptr<kr::GameMenuScreen> pause_menu = game_screen()->game_menu();
    ASSERT_TRUE(pause_menu);
    pause_menu->choose(kr::GameMenuScreen::to_main_menu);
    const std::shared_ptr<tovak::popcap_game::gui::MessageBoxScreen> box = pause_menu->confirmation();
    ASSERT_TRUE(box);
    ASSERT_TRUE(frames_until([&] { return system->top() == box && !box->show_effect().running(); }));
    EXPECT_EQ(box->back_panel().spots().size(), 2u) << "the board and the question";
    EXPECT_EQ(box->control().dimensions(), tovak::math::Dimensions2<int>(400, 420)); // the board
    expect_picture("pause_menu_save_and_exit_question");
}

TEST_F(TitleMenus, TheMenuShowsTheRateNowStripAndChangesCreatesAndDeletesPlayers)
{
    show_the_menu_to_ada();
    // The rate-now page: the strip of the two screenshots, closed by its button.
    menu->on_custom_button("rate_now");
    kr::RateNowScreen* rate = nullptr;
    ASSERT_TRUE(frames_until([&] {
        rate = dynamic_cast<kr::RateNowScreen*>(system->top().get());
        return rate != nullptr;
    }));
    EXPECT_EQ(rate->screenshots().images().size(), 2u);
    EXPECT_TRUE(rate->frame());
    rate->on_button("close");
    ASSERT_TRUE(frames_until([&] { return system->top() == menu; }));

    // Another player: the list, New and a name; the list closes with the new player current.
    menu->change_player();
    kr::SelectPlayerScreen* players = nullptr;
    ASSERT_TRUE(frames_until([&] {
        players = dynamic_cast<kr::SelectPlayerScreen*>(system->top().get());
        return players != nullptr;
    }));
    ASSERT_EQ(players->slots().size(), 1u);
    players->open_new_player_screen();
    ASSERT_TRUE(
        frames_until([&] { return players->new_player_screen() && system->top() == players->new_player_screen(); }));
    players->new_player_screen()->set_name(u"Bo");
    players->new_player_screen()->ok_button().on_click();
    ASSERT_TRUE(frames_until([&] { return system->top() == menu; }));
    ASSERT_TRUE(session().user());
    EXPECT_EQ(session().users().names(), (std::set<std::u16string>{u"Ada", u"Bo"}));

    // Ada deleted after the question, Bo kept and selected.
    menu->change_player();
    ASSERT_TRUE(frames_until([&] {
        players = dynamic_cast<kr::SelectPlayerScreen*>(system->top().get());
        return players != nullptr;
    }));
    players->set_selected_name(u"Ada");
    players->confirm_delete_player();
    ASSERT_TRUE(frames_until([&] { return players->confirmation() && system->top() == players->confirmation(); }));
    EXPECT_EQ(players->confirmation()->back_panel().spots().size(), 2u) << "the board and the question";
    players->confirmation()->button("yes")->on_click();
    ASSERT_TRUE(frames_until([&] { return system->top().get() == players; }));
    EXPECT_EQ(session().users().names(), std::set<std::u16string>{u"Bo"});
    EXPECT_EQ(players->selected_name(), u"Bo");
}

// Each walk through the manor earns a cup of its own, which has its own niche: before any, both
// stand as phantoms, side by side.
TEST_F(TitleMenus, TheRoomShowsTheCupsAsPhantomsInTheirOwnNichesAndTheHoveredCupsTooltip)
{
    session().set_user(session().users().create_user(u"Ada"));
    // The room over a screen of its opener, so that closing it does not end the program.
    system->push(std::make_shared<popcap::BasicScreen>());
    frame();
    room = kr::make_trophy_room_screen(*system, {});
    system->push(room);
    EXPECT_EQ(system->pause_count(), 1);
    ASSERT_TRUE(frames_until([&] { return room->room() != nullptr && system->top() == room; }));
    // Its group loaded behind the loading indicator, which plays the demo's two-second bar.
    {
        kr::LoadingProgressRenderable indicator;
        ASSERT_TRUE(indicator.shared_animation());
        EXPECT_FLOAT_EQ(indicator.shared_animation()->length(), 2.0f);
    }
    EXPECT_NE(std::find(events.begin(), events.end(), "loading&action=start&what=trophy_room"), events.end());
    const std::vector<kr::TrophyItem>& items = room->room()->items();
    std::map<std::string, const kr::TrophyItem*> by_name;
    for (const kr::TrophyItem& item : items)
        by_name[item.name] = &item;
    ASSERT_EQ(items.size(), 3u);
    ASSERT_TRUE(by_name.count("vase") && by_name.count("cup_1") && by_name.count("cup_2"));
    ASSERT_TRUE(by_name["cup_1"]->phantom && by_name["cup_2"]->phantom);
    const auto left = [&](const char* cup) { return by_name[cup]->phantom->int_position().x(); };
    EXPECT_GE(left("cup_2") - left("cup_1"), 160) << "the silver cup beside the bronze one, not on it";
    // Its Back button lies within the middle that the 4:3 screen shows (x 128 to 1152).
    ASSERT_TRUE(room->exit_button());
    const int back_left = room->exit_button()->absolute_position().x();
    EXPECT_GE(back_left, 128);
    EXPECT_LE(back_left + room->exit_button()->dimensions().width(), 1152);

    move_to(500, 330);
    EXPECT_EQ(room->room()->hovered_name(), "cup_1");
    ASSERT_TRUE(room->room()->tooltip_image());
    frame();
    expect_picture("trophy_room");

    // With both cups earned, the bronze cup's tooltip tells of the silver one, and the silver cup's,
    // the last, that every cup is won: a line each, never a text's path in place of a missing text.
    {
        const std::set<std::string> both = {"cup_1", "cup_2"};
        kr::TrophyRoomScreen::TrophyRoomControl earned(
            room.get(), *system, {}, tovak::popcap_game::gui::GameResourcesImageLoader::create(resources),
            popcap::Skin::data_path("gui/trophy_room"), [&both] { return &both; });
        earned.set_dimensions(room->room()->dimensions());
        popcap::Control parent;
        parent.set_dimensions(room->room()->dimensions());
        parent.add_child(&earned);
        const auto tooltip_height = [&](const char* cup) {
            for (int y = 0, found = 0; y < 768 && !found; y += 8)
                for (int x = 0; x < 1280 && !found; x += 8)
                    if (earned.trophy_at({x, y}) == cup) {
                        found = 1;
                        input.set_cursor_position({x, y});
                        earned.process_event(popcap::PositionEvent(input, 0, 0));
                    }
            EXPECT_EQ(earned.hovered_name(), cup);
            return earned.tooltip_image() ? earned.tooltip_image()->dimensions().height() : 0;
        };
        const int bronze = tooltip_height("cup_1");
        const int silver = tooltip_height("cup_2");
        EXPECT_GT(silver, 0);
        EXPECT_EQ(silver, bronze) << "the silver cup's tooltip and its line on what comes next";
        earned.remove_from_parent();
    }

    move_to(640, 730);
    EXPECT_EQ(room->room()->cursor_name(), "down");
    EXPECT_FALSE(room->room()->tooltip_image());
    room->room()->process_event(popcap::SelectPressEvent(input, false, -1));
    ASSERT_TRUE(frames_until([&] { return system->top() != room; }, 20));
    // The harness's application has no screen system of its own, so each of its frames asks it to
    // quit; the room resumes the sounds only while the program goes on.
    app->mShutdown = false;
    std::weak_ptr<kr::TrophyRoomScreen> gone = room;
    room.reset();
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(system->pause_count(), 0);
}

} // namespace
