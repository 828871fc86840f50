/*
 * Drives the in-game menu through its buttons and keys and compares the exact sequence of popups,
 * pops and events in the fixture's log. The menu is opened as a popup, and frames are run between
 * steps so that screens can come and go. A choice is judged by three things together: the stored
 * result, the posted event and the closing of the menu. Further tests put a confirmation box in
 * front of leaving and switch the trophy room button on and off through properties.
 */
#include "game/gui/menus/GameMenuScreen.h"

#include "MenusFixture.h"
#include "game/gui/base/ButtonWithSpots.h"

#include <algorithm>

namespace kr = tovak::popcap_game::kr_engine;
using menustest::Log;

namespace {

class GameMenuTest : public menustest::MenusTest {
protected:
    // The menu as the in-game screen shows it: a popup over the game.
    std::shared_ptr<kr::GameMenuScreen> open_menu()
    {
        auto menu = std::make_shared<kr::GameMenuScreen>(*system);
        system->push_popup(menu);
        frame();
        // Entries made while the menu opens are dropped here, so the tests can compare the whole
        // log with what their own actions cause.
        log.clear();
        return menu;
    }
    long pops() const { return std::count(log.begin(), log.end(), "pop"); }
};

const char* const with_confirmation = "<root><gui><game_menu_confirm_save_and_exit enabled=\"true\"/>"
                                      "<game_menu><trophy_room enabled=\"true\"/></game_menu></gui></root>";

} // namespace

// Each choice leaves its result and its event and closes the menu once; Return closes it without a
// choice but reports a resume.
TEST_F(GameMenuTest, AChoiceSetsItsResultPostsItsEventAndClosesOnce)
{
    struct Case {
        int result;
        const char* event;
    };
    // No properties are written in this test, so the way to the main menu closes at once, without
    // the confirmation box. Each round opens a fresh menu because the last one has closed.
    for (const Case& c : {Case{kr::GameMenuScreen::to_resume, "game_menu&to=resume"},
                          Case{kr::GameMenuScreen::to_options, "game_menu&to=options"},
                          Case{kr::GameMenuScreen::to_main_menu, "game_menu&to=main_menu"}}) {
        SCOPED_TRACE(c.event);
        auto menu = open_menu();
        menu->button(c.result)->on_click();
        EXPECT_EQ(menu->result(), c.result);
        EXPECT_EQ(log, (Log{std::string("event ") + c.event, "pop"}));
        frame();
        // The count is taken again after a frame to show that the closing is not repeated.
        EXPECT_EQ(pops(), 1);
        EXPECT_FALSE(menu->is_top());
    }
    auto menu = open_menu();
    menu->on_enter_key();
    EXPECT_EQ(menu->result(), kr::GameMenuScreen::none);
    EXPECT_EQ(log, (Log{"event game_menu&to=resume", "pop"}));
    // Escape is not the menu's.
    auto other = open_menu();
    other->on_escape_key();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(system->top(), other);
}

TEST_F(GameMenuTest, SaveAndExitAsksFirstWhenTheConfirmationIsOn)
{
    write_properties(with_confirmation);
    auto menu = open_menu();
    menu->button(kr::GameMenuScreen::to_main_menu)->on_click();
    // The click has opened the box and nothing else: no event is posted and the menu is not popped
    // until the answer is "yes".
    EXPECT_EQ(log, Log{"popup box game_menu_confirm_save_and_exit"});
    frame();
    ASSERT_TRUE(menu->confirmation());
    EXPECT_EQ(menu->confirmation()->buttons().size(), 3u);
    EXPECT_NE(menu->confirmation()->button("close"), nullptr);

    // "no" (and Escape, which is the box's close) keeps the menu open, posts nothing.
    log.clear();
    menu->confirmation()->button("no")->on_click();
    frame();
    EXPECT_EQ(log, Log{"pop"});
    EXPECT_EQ(system->top(), menu);
    EXPECT_FALSE(menu->confirmation());
    EXPECT_EQ(menu->result(), kr::GameMenuScreen::none);
    // After a refusal the menu can ask again. The frame must run before confirmation() is used,
    // and the log is cleared after it so that the opening of the box is left out.
    menu->save_and_exit();
    frame();
    log.clear();
    menu->confirmation()->on_escape_key();
    frame();
    EXPECT_EQ(log, Log{"pop"});
    EXPECT_EQ(system->top(), menu);

    // "yes" exits.
    menu->save_and_exit();
    frame();
    log.clear();
    menu->confirmation()->button("yes")->on_click();
    frame();
    // The order matters: the box is popped first, then the event is posted, then the menu itself
    // is popped.
    EXPECT_EQ(log, (Log{"pop", "event game_menu&to=main_menu", "pop"}));
    EXPECT_EQ(menu->result(), kr::GameMenuScreen::to_main_menu);
    frame();
    EXPECT_NE(system->top(), menu);
}

TEST_F(GameMenuTest, TheTrophyRoomButtonNeedsAnEditionAndItsHolderEnabled)
{
    write_properties(with_confirmation);
    EXPECT_FALSE(open_menu()->button(kr::GameMenuScreen::to_trophy_room)); // no edition
    // The edition stays set for the rest of the test, so the next menu lacks the button because of
    // its properties alone.
    write_publisher("E");
    write_properties("<root/>");
    EXPECT_FALSE(open_menu()->button(kr::GameMenuScreen::to_trophy_room)); // no holder
    write_properties(with_confirmation);
    auto menu = open_menu();
    ASSERT_TRUE(menu->button(kr::GameMenuScreen::to_trophy_room));
    menu->button(kr::GameMenuScreen::to_trophy_room)->on_click();
    EXPECT_EQ(menu->result(), kr::GameMenuScreen::to_trophy_room);
    EXPECT_EQ(log, (Log{"event game_menu&to=trophy_room", "pop"}));
    // An index outside the range throws, while a known button that is switched off comes back as
    // null, as above.
    EXPECT_THROW(menu->button(5), std::out_of_range);
}
