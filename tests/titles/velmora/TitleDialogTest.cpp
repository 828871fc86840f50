// The housekeeper's dialog on the demo's built packages, headless through the renderer: a click on
// her in the hall shows her dialog on the in-game screen (its begin event); page 1 dims the hall
// behind her picture and her words (tests/data/golden/dialog_housekeeper_page1.png); clicks turn the
// pages, each drawn above the dim and the picture page 1 carries on (dialog_housekeeper_page2.png);
// a save on page 2 loads to page 2 with the dim and the picture; page 2's button, the answer its
// words ask for, rings the chime and turns to the question; on
// page 3 "help" under the pointer (dialog_housekeeper_question.png) and released sets
// "promised_help" and ends the dialog (its end event).
#include "titles/velmora/DemoGameStart.h"
#include "titles/velmora/TitleInGameFixture.h"
#include "titles/velmora/VLGame.h"
#include "titles/velmora/VLInterfaceControl.h"
#include "titles/velmora/VLMainMenu.h"
#include "titles/velmora/VLScreenSystem.h"

#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/dialogs/KRDialogControl.h"
#include "game/engine/util/Lookups.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/dialogs/DialogControl.h"
#include "game/gui/base/dialogs/DialogManager.h"
#include "game/gui/base/dialogs/DialogPageBaloonSpot.h"
#include "game/gui/base/dialogs/DialogPageQuestionSpot.h"
#include "game/gui/engine/KestrelRoadGameScreen.h"
#include "game/gui/menus/GameMenuScreen.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/play/hints/Ferrowick3HintGameObjectControl.h"
#include "game/play/hints/HintGameObject.h"
#include "game/play/journal/DiaryGameObject.h"
#include "game/play/journal/GlobalMapGameObject.h"
#include "game/play/journal/GuideGameObject.h"

#include "app/ScreenCapture.h"
#include "resources/GroupResourceManager.h"
#include "sexy/WidgetManager.h"

#include "support/GoldenPicture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace titletest;

namespace kr = tovak::popcap_game::kr_engine;
namespace ui = tovak::popcap_game::gui;
namespace vl = tovak::popcap_game::velmora;
namespace logic = tovak::popcap_game::logic;
namespace ids = tovak::popcap_game::ids;

const std::string housekeeper = "root/scenes/hall/dialogs/housekeeper";

class TitleDialog : public TitleInGame {
protected:
    TitleDialog() : TitleInGame(1024, 768, true) {} // the render layers advance as they are drawn
    // The 4:3 screen as the program shows it: the middle of the 1280 pixel wide layout, x 128 to 1152.
    void shape(TitleApp& shaped) override { letterbox_four_by_three(shaped); }

    void SetUp() override
    {
        TitleInGame::SetUp();
        if (HasFatalFailure())
            return;
        // The game's frames take the window's eighth of a second (the headless loop gives none).
        app->mUpdateDuration = window->update_interval_ms();
        ui::DialogManager::set_statistics_sink([this](const std::string& event) { events.push_back(event); });
        ui::load_balloon_styles("root/gui/dialog/baloons/common"); // as the title's start-up does
    }
    void TearDown() override
    {
        ui::DialogManager::set_statistics_sink(nullptr);
        ui::load_balloon_styles("");
        TitleInGame::TearDown();
    }

    void move_to(int x, int y)
    {
        app->mWidgetManager->MouseMove(x, y);
        frame();
    }
    // A press and a release at the point, then a frame.
    void click(int x, int y)
    {
        app->mWidgetManager->MouseMove(x, y);
        app->mWidgetManager->MouseDown(x, y, 1);
        app->mWidgetManager->MouseUp(x, y, 1);
        frame();
    }
    kr::KestrelRoadScene* hall()
    {
        auto* game = dynamic_cast<kr::KestrelRoadGame*>(started.get());
        return game ? dynamic_cast<kr::KestrelRoadScene*>(game->current_scene().get()) : nullptr;
    }
    const std::shared_ptr<ui::DialogControl>& dialog() { return hall()->dialogs().current_dialog(); }

    std::shared_ptr<logic::BaseGame> started;
    std::vector<std::string> events;
};

TEST_F(TitleDialog, TheHousekeeperSpeaksAsksForHelpAndASaveResumesHerPage)
{
    started = vl::start_demo_game(*system, "kr_engine");
    ASSERT_TRUE(started);
    frames(40);
    ASSERT_TRUE(hall());
    ASSERT_EQ(hall()->name(), "hall");
    ASSERT_FALSE(dialog());
    std::vector<std::string> sounds;
    const int recorder =
        system->game_session()->actions_dispatcher().connect(ids::custom_action, [&](const logic::BaseAction& a) {
            const auto& record = static_cast<const logic::CustomActionEvent&>(a).properties;
            std::string name;
            if (record.name.str() == "play_sound" && record.get_text(tovak::BasicStrDup("name"), name))
                sounds.push_back(name);
        });

    // A click on her shows her dialog through the in-game screen.
    move_to(277 - 128, 445); // her place on the layout, on the window
    click(277 - 128, 445);
    ASSERT_TRUE(dialog());
    EXPECT_TRUE(std::dynamic_pointer_cast<kr::KRDialogControl>(dialog()));
    EXPECT_EQ(dialog()->dialog_path(), housekeeper);
    EXPECT_EQ(dialog()->current_page_index(), 0);
    EXPECT_TRUE(dialog()->widget()->mParent) << "shown on the screen";
    EXPECT_EQ(events, std::vector<std::string>{"dialog&base=" + housekeeper + "&action=begin"});
    frames(6); // the dim, her picture and her words fade in
    std::vector<uint32_t> first = picture();
    testsupport::expect_matches_reference(first, width, height, "dialog_housekeeper_page1");

    // A click turns the page; the bell's button shows at half a second.
    click(700, 650);
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->current_page_index(), 1);
    frames(8);
    // Her words and the bell's button above the dim and beside her picture, carried from page 1.
    std::vector<uint32_t> second = picture();
    testsupport::expect_matches_reference(second, width, height, "dialog_housekeeper_page2");

    // Saved on page 2 and loaded, the dialog comes back on page 2.
    auto* session = dynamic_cast<kr::KestrelRoadGameSession*>(system->game_session().get());
    ASSERT_TRUE(session);
    ASSERT_TRUE(session->save_game(started, session->user(), false));
    {
        auto loaded =
            std::dynamic_pointer_cast<kr::KestrelRoadGame>(session->load_game("kr_engine", session->user(), false));
        ASSERT_TRUE(loaded);
        auto loaded_hall = std::dynamic_pointer_cast<kr::KestrelRoadScene>(loaded->visited_scene("hall"));
        ASSERT_TRUE(loaded_hall);
        ASSERT_EQ(loaded_hall->dialogs().queue().size(), 1u);
        EXPECT_EQ(loaded_hall->dialogs().queue().front().dialog_id, housekeeper);
        loaded_hall->dialogs().update(0);
        ASSERT_TRUE(loaded_hall->dialogs().current_dialog());
        EXPECT_EQ(loaded_hall->dialogs().current_dialog()->current_page_index(), 1);
        // Page 1's dim and her picture come back with the page, shown as they were.
        const auto& resumed = *loaded_hall->dialogs().current_dialog()->pages().front();
        for (const char* carried : {"page_1_color", "page_1_image"}) {
            ASSERT_EQ(resumed.spots().count(carried), 1u) << carried;
            EXPECT_EQ(resumed.spots().at(carried)->alpha(), 1.0f) << carried;
        }
        loaded_hall->dialogs().clear();
    }

    // The bell's button rings the chime and goes on to the question, which no click beside its
    // answers passes.
    click(500, 440); // the button
    EXPECT_EQ(sounds, std::vector<std::string>{"chime"});
    EXPECT_NE(hall()->resources()->resource_type("sounds/chime"), -1) << "the hall has the chime";
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->current_page_index(), 2) << "the bell's answer turns the page";
    frames(4);
    click(700, 650);
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->current_page_index(), 2) << "the question cannot be skipped";
    auto& page = *dialog()->pages().front();
    ASSERT_EQ(page.spots().count("question"), 1u);
    auto* question = dynamic_cast<ui::DialogPageQuestionSpot*>(page.spots().at("question").get());
    ASSERT_TRUE(question);
    const tovak::math::Box2<int> help = question->answer_rect(0);
    const int x = help.left() + 4 - 128, y = help.top() + help.height() / 2; // on the window
    move_to(x, y);
    ASSERT_TRUE(question->hovered());
    EXPECT_EQ(question->hovered()->name, "help");
    std::vector<uint32_t> asked = picture();
    testsupport::expect_matches_reference(asked, width, height, "dialog_housekeeper_question");

    auto* game = dynamic_cast<kr::KestrelRoadGame*>(started.get());
    EXPECT_FALSE(game->has_global_mark("promised_help"));
    click(x, y);
    frame();
    EXPECT_TRUE(game->has_global_mark("promised_help"));
    EXPECT_FALSE(dialog()) << "the answer ended the dialog";
    EXPECT_EQ(events, (std::vector<std::string>{"dialog&base=" + housekeeper + "&action=begin",
                                                "dialog&base=" + housekeeper + "&action=end"}));
    system->game_session()->actions_dispatcher().disconnect(recorder);
}

// The interface's buttons lie under the dialog's dim, and a click on one turned her page. Now none
// turns it: the pause-menu button opens the menu as Escape does, and the others, under a dialog that
// holds the input, do nothing.
TEST_F(TitleDialog, AClickOnAnInterfaceButtonTurnsNoPage)
{
    // The game as the main menu makes it, with its interface's journal, map, guide and hint.
    vl::VLMainMenu menu(*system);
    auto made = std::dynamic_pointer_cast<vl::VLGame>(menu.make_game());
    ASSERT_TRUE(made);
    started = vl::start_demo_game(*system, "main", made);
    ASSERT_TRUE(started);
    frames(40);
    auto* screen = dynamic_cast<vl::VLGameScreen*>(system->game_screen().get());
    ASSERT_TRUE(screen);
    ASSERT_TRUE(hall());
    ASSERT_EQ(hall()->name(), "hall");
    auto* game = dynamic_cast<kr::KestrelRoadGame*>(started.get());
    auto* panel = dynamic_cast<vl::VLInterfaceControl*>(screen->interface_control().get());
    ASSERT_TRUE(panel && panel->menu_button() && panel->mirror_button());
    auto hint = kr::find_game_object<kr::Ferrowick3HintGameObject>(*game);
    auto* hint_control = hint ? dynamic_cast<kr::Ferrowick3HintGameObjectControl*>(hint->control().get()) : nullptr;
    auto diary = kr::find_game_object<kr::DiaryGameObject>(*game);
    auto map = kr::find_game_object<kr::GlobalMapGameObject>(*game);
    auto guide = kr::find_game_object<kr::GuideGameObject>(*game);
    ASSERT_TRUE(hint_control && hint_control->hint_button());
    ASSERT_TRUE(diary && diary->button());
    ASSERT_TRUE(map && map->button());
    std::vector<std::pair<std::string, tovak::popcap::Control*>> buttons{{"menu", panel->menu_button().get()},
                                                                         {"mirror", panel->mirror_button().get()},
                                                                         {"hint", hint_control->hint_button().get()},
                                                                         {"diary", diary->button().get()},
                                                                         {"map", map->button().get()}};
    if (guide && guide->button()) // the guide's button is the edition's
        buttons.emplace_back("guide", guide->button().get());

    const int her_x = 277 - 128, her_y = 445; // her place on the layout, on the window
    move_to(her_x, her_y);
    click(her_x, her_y);
    ASSERT_TRUE(dialog());
    frames(6);
    for (const auto& [name, button] : buttons) {
        SCOPED_TRACE(name);
        const tovak::math::Point2<int> at = button->absolute_position();
        const int x = at.x() + button->dimensions().width() / 2, y = at.y() + button->dimensions().height() / 2;
        move_to(x, y);
        click(x, y);
        frames(4);
        ASSERT_TRUE(dialog());
        EXPECT_EQ(dialog()->current_page_index(), 0);
        EXPECT_EQ(hall(), game->current_scene().get());
        if (name == "menu") {
            ASSERT_TRUE(screen->game_menu());
            screen->game_menu()->button(kr::GameMenuScreen::to_resume)->on_click();
            frames(12);
        }
        EXPECT_FALSE(screen->game_menu());
        EXPECT_FALSE(diary->diary_control()) << "the diary stays closed";
        EXPECT_FALSE(map->map_control()) << "the map stays closed";
    }
    // Beside the buttons a click turns her page as before.
    click(width / 2, height / 2);
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->current_page_index(), 1);
}

} // namespace
