/*
 * Checks the player selection screen against a real user list kept in a temporary profile
 * directory. SetUp saves three players and names Zed as the last user, and each test then opens
 * the screen and drives it with pointer events, button clicks or direct calls. The screen catches
 * up with changes to the list in update, so tests that alter users run an update or a frame before
 * they look. Logging in shows in the session's user, and closing shows as a pop in the log.
 */
#include "game/gui/menus/MenuScreens.h"

#include "MenusFixture.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/logic/User.h"

#include "tovak/popcap/gui/Spot.h"

#include <algorithm>
#include <filesystem>

namespace kr = tovak::popcap_game::kr_engine;
using menustest::Log;

namespace {

// Slot n lies at (0, 40 n), 200 by 30.
const char* const slots_layout = "<root><gui><select_player><slots>"
                                 "<slot_1 position=\"0; 40\" dimensions=\"200; 30\"/>"
                                 "<slot_2 position=\"0; 80\" dimensions=\"200; 30\"/>"
                                 "<slot_3 position=\"0; 120\" dimensions=\"200; 30\"/>"
                                 "<slot_4 position=\"0; 160\" dimensions=\"200; 30\"/>"
                                 "</slots></select_player></gui></root>";

// Keeps every cursor the screen asks for, in order, so a test can check the whole sequence and not
// just the last one.
struct CursorHost : tovak::popcap::GuiHost {
    void set_cursor(int c) override { cursors.push_back(c); }
    std::vector<int> cursors;
};

class SelectPlayerTest : public menustest::MenusTest {
protected:
    void SetUp() override
    {
        MenusTest::SetUp();
        // The layout is written before the new system is built and before any screen is opened, so
        // both find it in place.
        write_properties(slots_layout);
        system.reset();
        system = std::make_unique<menustest::TestSystem>(app, log, dir.file("profiles"));
        system->init();
        for (const char16_t* name : {u"alice", u"Bob", u"Zed"})
            session().users().save_user(*session().users().create_user(name));
        // Zed becomes the selected name when a screen opens, which the first test relies on.
        session().users().set_last_user(u"Zed");
        scope.reset();
        // Cursor changes go to cursor_host from here on.
        scope.emplace(&cursor_host);
    }
    kr::KestrelRoadGameSession& session() { return static_cast<kr::KestrelRoadGameSession&>(*system->game_session()); }
    std::shared_ptr<kr::SelectPlayerScreen> open()
    {
        auto screen = std::make_shared<kr::SelectPlayerScreen>(*system);
        system->push_popup(screen);
        frame();
        log.clear();
        return screen;
    }
    // Copies each char16_t name into chars one by one, which is exact only because the names used
    // here are plain ASCII.
    static std::vector<std::string> order(const kr::SelectPlayerScreen& s)
    {
        std::vector<std::string> out;
        for (const auto& [name, slot] : s.slots())
            out.emplace_back(name.begin(), name.end());
        return out;
    }
    // A point 10 right and 5 down from the corner of slot n. Slot 3 starts at y 120 and is 30
    // high, so (10, 125) lies inside it.
    static tovak::math::Point2<int> on_slot(int n) { return {10, 40 * n + 5}; }
    // Gives "none" while nobody is logged in, which differs from every player name used here.
    std::string current() const
    {
        const auto& user = system->game_session()->user();
        return user ? std::string(user->name().begin(), user->name().end()) : "none";
    }
    long pops() const { return std::count(log.begin(), log.end(), "pop"); }
    CursorHost cursor_host;
};

} // namespace

TEST_F(SelectPlayerTest, SlotsFollowTheListInCharacterOrderAndNewStopsAtTheMaximum)
{
    auto screen = open();
    // The order goes by character code, so capitals come before small letters and alice is last
    // although it was created first.
    EXPECT_EQ(order(*screen), (std::vector<std::string>{"Bob", "Zed", "alice"}));
    EXPECT_EQ(screen->slots().at(u"Zed")->position().y(), 80); // slot_2
    EXPECT_EQ(screen->selected_name(), u"Zed");
    EXPECT_TRUE(screen->new_button().is_enabled());
    EXPECT_TRUE(screen->ok_button().is_enabled());
    // A fourth player appears on the next frame: New goes off, Zed moves to slot_3.
    session().users().save_user(*session().users().create_user(u"Dan"));
    // With Dan second, Zed becomes the third name and moves from y 80 to y 120.
    screen->update();
    EXPECT_EQ(order(*screen), (std::vector<std::string>{"Bob", "Dan", "Zed", "alice"}));
    EXPECT_FALSE(screen->new_button().is_enabled());
    EXPECT_EQ(screen->slots().at(u"Zed")->position().y(), 120);
    // A name gone from the list is deselected on the next frame.
    session().users().delete_user(u"Zed");
    screen->update();
    // The selection is not passed on to a neighbour here, unlike after a deletion through the
    // screen, so OK and Delete go off. Three players are left and New comes back.
    EXPECT_TRUE(screen->selected_name().empty());
    EXPECT_FALSE(screen->ok_button().is_enabled());
    EXPECT_FALSE(screen->delete_button().is_enabled());
    EXPECT_TRUE(screen->new_button().is_enabled());
}

TEST_F(SelectPlayerTest, ADoublePressLogsInASinglePressOnlySelects)
{
    auto screen = open();
    screen->on_pointer_pressed(on_slot(3));
    EXPECT_EQ(screen->selected_name(), u"alice");
    // The point is right of the 200 wide slots, and a press there keeps the selection instead of
    // clearing it.
    screen->on_pointer_pressed({300, 5}); // beside the names
    EXPECT_EQ(screen->selected_name(), u"alice");
    EXPECT_EQ(current(), "none");
    EXPECT_EQ(pops(), 0);
    // The double press does the whole login: it sets the session's user, records the last user and
    // closes the screen with exactly one pop.
    screen->on_pointer_double_pressed(on_slot(3));
    EXPECT_EQ(current(), "alice");
    EXPECT_EQ(session().users().last_user(), u"alice");
    EXPECT_EQ(log, Log{"pop"});
    EXPECT_FALSE(screen->profile_recreated());
}

TEST_F(SelectPlayerTest, TheCursorIsTheHandOverANameAndTheArrowElsewhere)
{
    auto screen = open();
    screen->on_pointer_moved(on_slot(1));
    EXPECT_EQ(screen->hovered_name(), u"Bob");
    screen->on_pointer_moved({300, 300});
    EXPECT_TRUE(screen->hovered_name().empty());
    // Each move caused one change: 1 is the hand over Bob, 0 the arrow beside the names.
    EXPECT_EQ(cursor_host.cursors, (std::vector<int>{1, 0}));
}

TEST_F(SelectPlayerTest, DeletingAfterAYesMovesTheSelectionAndTheLastOneClosesTheScreen)
{
    auto screen = open();
    // Asks for the deletion, runs a frame so the box can appear, answers it and runs another frame
    // to carry the answer out. ASSERT_TRUE returns from this lambda only, so a missing box ends
    // the step but not the test.
    auto delete_answered = [&](const std::string& answer) {
        screen->confirm_delete_player();
        frame();
        ASSERT_TRUE(screen->confirmation());
        EXPECT_EQ(screen->confirmation()->name(), "confirm_delete_user");
        if (answer == "escape")
            screen->confirmation()->on_escape_key();
        else
            screen->confirmation()->button(answer)->on_click();
        frame();
        EXPECT_FALSE(screen->confirmation());
    };
    // "no" and Escape keep the player.
    screen->set_selected_name(u"Bob");
    delete_answered("no");
    delete_answered("escape");
    EXPECT_EQ(order(*screen), (std::vector<std::string>{"Bob", "Zed", "alice"}));
    // The first listed: the one after it is selected.
    delete_answered("yes");
    EXPECT_EQ(order(*screen), (std::vector<std::string>{"Zed", "alice"}));
    // Bob was at index 0, and Zed has now moved up to that place.
    EXPECT_EQ(screen->selected_name(), u"Zed");
    EXPECT_FALSE(session().users().names().count(u"Bob"));
    // The last listed: the new last.
    screen->set_selected_name(u"alice");
    delete_answered("yes");
    // Nothing follows alice, so the selection falls back to Zed, the last name remaining.
    EXPECT_EQ(screen->selected_name(), u"Zed");
    // The only one: nothing selected and the screen closes.
    log.clear();
    delete_answered("yes");
    EXPECT_TRUE(screen->selected_name().empty());
    EXPECT_TRUE(screen->slots().empty());
    EXPECT_FALSE(screen->is_top());
}

// A damaged profile is recreated and logged in; the opener learns it, the damaged file stays.
TEST_F(SelectPlayerTest, ADamagedProfileIsRecreatedAndReported)
{
    // The profile is loaded only to learn the path of its file, which is then overwritten before
    // the screen opens.
    auto alice = session().users().load_user(u"alice");
    ASSERT_TRUE(alice);
    const std::string file = session().users().user_file(*alice);
    testsupport::write_file(file, "damaged");
    auto screen = open();
    screen->on_pointer_double_pressed(on_slot(3));
    EXPECT_EQ(current(), "alice");
    EXPECT_TRUE(screen->profile_recreated());
    // The old contents are kept beside the new profile under the added ending .bad.
    EXPECT_TRUE(std::filesystem::exists(file + ".bad"));
}
