// The demo's guide book in the running title: opened by its button on the panel's bar over the hall, it shows the contents with the
// chapters of xml_en/guide_en.xml (a scene each) of the main game's scenes, the bonus game's workshop
// not among them; the hall's second page shows its title, its lines as a dashed
// list in two colours, the chest's picture button and "2/6"
// (tests/data/golden/guide_page_hall_wide.png and _4x3.png); the picture zooms and shrinks back, and
// once closed the book reopens on that page. In both screen shapes the book lies in the screen's
// middle with every button on it, over the game dimmed from edge to edge.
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

// True for the wide screen (a 1280 by 768 window), false for the 4:3 one (a 1024 by 768 window
// showing the middle of the 1280 pixel wide layout).
class TitleGuide : public titletest::TitleInGame, public ::testing::WithParamInterface<bool> {
protected:
    TitleGuide() : TitleInGame(GetParam() ? 1280 : 1024, 768) {}
    void shape(titletest::TitleApp& shaped) override
    {
        if (GetParam())
            return;
        letterbox_four_by_three(shaped);
    }
    int layout_x() const { return GetParam() ? 0 : 128; } // where the screen's left edge lies on the layout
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
    // The title tests read no publisher file, which switches the guide on: the game gets it here.
    static std::shared_ptr<kr::GuideGameObject> guide_of(logic::BaseGame& game)
    {
        auto guide = kr::find_game_object<kr::GuideGameObject>(game);
        if (!guide) {
            guide = std::make_shared<kr::GuideGameObject>();
            game.add_game_object(guide);
        }
        return guide;
    }
    static std::vector<std::string> chapter_scenes(const kr::KRGuideControl& book)
    {
        std::vector<std::string> scenes;
        for (const kr::GuideChapter& chapter : book.chapters())
            scenes.push_back(chapter.scene);
        return scenes;
    }
};

TEST_P(TitleGuide, OpensOnTheContentsShowsTheHallsSecondPageAndZoomsItsPicture)
{
    std::shared_ptr<logic::BaseGame> game;
    ASSERT_TRUE(start_at_the_hall(game, "main"));
    frames(2);
    const std::vector<uint32_t> before = picture();
    const std::shared_ptr<kr::GuideGameObject> guide = guide_of(*game);
    // Its book on the panel's bar (260, 712; 48 by 48) opens it.
    frames(2);
    ASSERT_TRUE(guide->button());
    EXPECT_EQ(guide->button()->absolute_position(), tovak::math::Point2<int>(260 - layout_x(), 712));
    click_on(*guide->button());
    ASSERT_TRUE(guide->guide_control()) << "the button's click";
    frames(40);
    kr::KRGuideControl* book = guide->guide_control().get();
    EXPECT_EQ(chapter_scenes(*book), (std::vector<std::string>{"hall", "attic", "cellar", "mirror_room"}));
    ASSERT_EQ(book->chapter_buttons().size(), 4u);
    EXPECT_EQ(book->chapter(), -1);

    click_on(*book->chapter_buttons()[0]);
    EXPECT_EQ(std::pair(book->chapter(), book->page()), std::pair(0, 0));
    click_on(*book->next_button());
    EXPECT_EQ(std::pair(book->chapter(), book->page()), std::pair(0, 1));
    ASSERT_TRUE(book->page_control());
    EXPECT_EQ(book->indicator_text(), L"2/6");
    ASSERT_EQ(book->page_control()->buttons().size(), 1u) << "the chest's picture";
    frames(5);
    // The book over the whole screen, its buttons on it: the cover (x 40 to 984 of the 4:3 screen)
    // in the screen's middle.
    const tovak::math::Point2<int> at = book->absolute_position();
    EXPECT_LE(at.x(), 0);
    EXPECT_GE(at.x() + book->dimensions().width(), width);
    EXPECT_EQ(at.x() + book->dimensions().width() / 2, width / 2) << "the book in the screen's middle";
    std::vector<const tovak::popcap::Control*> buttons{book->close_button().get(), book->contents_button().get(),
                                                       book->previous_button().get(), book->next_button().get()};
    for (const auto& button : book->page_control()->buttons())
        buttons.push_back(button.get());
    const int cover_left = width / 2 - 472, cover_right = width / 2 + 472;
    for (const tovak::popcap::Control* button : buttons) {
        ASSERT_TRUE(button);
        const tovak::math::Point2<int> b = button->absolute_position();
        EXPECT_GE(b.x(), cover_left) << "a button on the cover";
        EXPECT_LE(b.x() + button->dimensions().width(), cover_right) << "a button on the cover";
    }
    std::vector<uint32_t> shot = picture();
    auto lightness = [](uint32_t p) { return int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF); };
    for (int x : {2, width - 3}) {
        int darker = 0, lit = 0;
        for (int y = 0; y < height; y += 4) {
            const int then = lightness(before[size_t(y) * width + x]);
            lit += then > 60;
            darker += then > 60 && lightness(shot[size_t(y) * width + x]) * 100 < then * 80;
        }
        EXPECT_GE(darker, lit * 9 / 10) << "the game dimmed at the column " << x;
    }
    testsupport::expect_matches_reference(shot, width, height,
                                          std::string("guide_page_hall_") + (GetParam() ? "wide" : "4x3"));

    click_on(*book->page_control()->buttons()[0]);
    ASSERT_TRUE(book->zoomed_image());
    frames(20);
    EXPECT_EQ(book->zoomed_image()->state(), 1);
    // In the middle of the layout, as the book is.
    EXPECT_EQ(book->zoomed_image()->current(), (kr::KRGuideControl::ZoomedImageControl::Rect{480, 264, 320, 240}));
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
    auto loaded = session->load_game("main", session->user(), false);
    ASSERT_TRUE(loaded);
    const auto reloaded = kr::find_game_object<kr::GuideGameObject>(*loaded);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(std::pair(reloaded->last_chapter(), reloaded->last_page()), std::pair(0, 1));
    kr::KRGuideControl reopened(session, reloaded.get());
    EXPECT_EQ(std::pair(reopened.chapter(), reopened.page()), std::pair(0, 1));
}

// The bonus game's guide tells of its workshop only, where the main game's chapters tell of places
// that game cannot take the player to.
TEST_P(TitleGuide, TheBonusGamesGuideHasTheWorkshopsChapterOnly)
{
    std::shared_ptr<logic::BaseGame> game;
    ASSERT_TRUE(start_at_the_hall(game, "bonus"));
    auto* bonus = dynamic_cast<kr::KestrelRoadGame*>(game.get());
    ASSERT_TRUE(bonus && bonus->current_scene());
    ASSERT_EQ(bonus->current_scene()->name(), "workshop");
    const std::shared_ptr<kr::GuideGameObject> guide = guide_of(*game);
    frames(2);
    guide->open_guide();
    frames(40);
    ASSERT_TRUE(guide->guide_control());
    kr::KRGuideControl& book = *guide->guide_control();
    EXPECT_EQ(chapter_scenes(book), std::vector<std::string>{"workshop"});
    ASSERT_EQ(book.chapter_buttons().size(), 1u);
    click_on(*book.chapter_buttons()[0]);
    EXPECT_EQ(std::pair(book.chapter(), book.page()), std::pair(0, 0));
    EXPECT_EQ(book.indicator_text(), L"1/1");
    EXPECT_FALSE(static_cast<const tovak::popcap::Control&>(*book.next_button()).is_visible())
        << "the last page of this guide";
}

INSTANTIATE_TEST_SUITE_P(Shapes, TitleGuide, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Wide" : "FourByThree";
                         });

} // namespace
