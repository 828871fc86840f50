// The demo's guide book in the running title: opened by its button on the panel's bar over the hall, it shows the contents with the
// two chapters of xml_en/guide_en.xml; the hall's second page shows its title, its lines as a dashed
// list in two colours, the chest's picture button and "2/3"
// (tests/data/golden/guide_page_hall.png); the picture zooms and shrinks back, and once closed the
// book reopens on that page.
#include "app/AppPaths.h"
#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/engine/util/Lookups.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/logic/GameSession.h"
#include "game/play/journal/GuideGameObject.h"
#include "game/play/journal/GuidePage.h"
#include "support/GoldenPicture.h"
#include "titles/velmora/TitleInGameFixture.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"
#include "tovak/popcap/gui/PushButtons.h"

#include <gtest/gtest.h>

namespace {

namespace kr = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;

class TitleGuide : public titletest::TitleInGame {
protected:
    void SetUp() override
    {
        // The guide file's path takes the language the program sets from its configuration.
        tovak::popcap::set_current_language("en");
        TitleInGame::SetUp();
        app->mUpdateDuration = window->update_interval_ms();
        app->engine_session = system->game_session().get();
    }
    void TearDown() override
    {
        TitleInGame::TearDown();
        tovak::popcap::set_current_language("");
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            frame();
            tovak::popcap::snapshot_screen();
        }
    }
    // A click through the window's widget manager.
    void click(int x, int y)
    {
        app->mWidgetManager->MouseMove(x, y);
        frames(1);
        app->mWidgetManager->MouseDown(x, y, 1);
        app->mWidgetManager->MouseUp(x, y, 1);
        frames(1);
    }
    void click_on(const tovak::popcap::Control& control)
    {
        const auto at = control.absolute_position();
        click(at.x() + control.dimensions().width() / 2, at.y() + control.dimensions().height() / 2);
    }
};

TEST_F(TitleGuide, OpensOnTheContentsShowsTheHallsSecondPageAndZoomsItsPicture)
{
    std::shared_ptr<logic::BaseGame> game;
    ASSERT_TRUE(start_at_the_hall(game));
    // The title tests read no publisher file, which switches the guide on: the game gets it here.
    auto guide = kr::find_game_object<kr::GuideGameObject>(*game);
    if (!guide) {
        guide = std::make_shared<kr::GuideGameObject>();
        game->add_game_object(guide);
    }
    // Its book on the panel's bar (260, 712; 48 by 48) opens it.
    frames(2);
    ASSERT_TRUE(guide->button());
    EXPECT_EQ(guide->button()->absolute_position(), tovak::math::Point2<int>(260, 712));
    click_on(*guide->button());
    ASSERT_TRUE(guide->guide_control()) << "the button's click";
    frames(40);
    kr::KRGuideControl* book = guide->guide_control().get();
    ASSERT_EQ(book->chapter_buttons().size(), 2u);
    EXPECT_EQ(book->chapter(), -1);

    click_on(*book->chapter_buttons()[0]);
    EXPECT_EQ(std::pair(book->chapter(), book->page()), std::pair(0, 0));
    click_on(*book->next_button());
    EXPECT_EQ(std::pair(book->chapter(), book->page()), std::pair(0, 1));
    ASSERT_TRUE(book->page_control());
    EXPECT_EQ(book->indicator_text(), L"2/3");
    ASSERT_EQ(book->page_control()->buttons().size(), 1u) << "the chest's picture";
    frames(5);
    std::vector<uint32_t> shot = picture();
    testsupport::expect_matches_reference(shot, width, height, "guide_page_hall");

    click_on(*book->page_control()->buttons()[0]);
    ASSERT_TRUE(book->zoomed_image());
    frames(20);
    EXPECT_EQ(book->zoomed_image()->state(), 1);
    EXPECT_EQ(book->zoomed_image()->current(), (kr::KRGuideControl::ZoomedImageControl::Rect{352, 264, 320, 240}));
    click(10, 10); // outside the book: the zoomed picture takes the press and shrinks
    frames(20);
    EXPECT_FALSE(book->zoomed_image());
    EXPECT_TRUE(book->is_visible());
    EXPECT_FALSE(book->closed());

    click(10, 10); // outside the book's cover: it closes
    frames(40);
    EXPECT_FALSE(guide->guide_control());
    guide->open_guide();
    frames(40);
    book = guide->guide_control().get();
    EXPECT_EQ(std::pair(book->chapter(), book->page()), std::pair(0, 1));
    click_on(*book->close_button());
    frames(40);
    EXPECT_FALSE(guide->guide_control()) << "the close button";

    // A save and a load through the session keep the page.
    auto* session = dynamic_cast<kr::KestrelRoadGameSession*>(system->game_session().get());
    ASSERT_TRUE(session);
    ASSERT_TRUE(session->save_game(game, session->user(), false));
    auto loaded = session->load_game("kr_engine", session->user(), false);
    ASSERT_TRUE(loaded);
    const auto reloaded = kr::find_game_object<kr::GuideGameObject>(*loaded);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(std::pair(reloaded->last_chapter(), reloaded->last_page()), std::pair(0, 1));
    kr::KRGuideControl reopened(session, reloaded.get());
    EXPECT_EQ(std::pair(reopened.chapter(), reopened.page()), std::pair(0, 1));
}

} // namespace
