// The bonus content screen and the start bonus screen: their buttons, the locked hints, the keys,
// and the start screen's slideshow.
#include "game/gui/menus/BonusContentScreen.h"
#include "game/gui/menus/BonusUnlock.h"
#include "game/gui/menus/ContentListViewer.h"
#include "game/gui/menus/StartBonusScreen.h"

#include "MenusFixture.h"

#include "game/logic/User.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"

namespace kr = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;
using menustest::Log;

namespace {

// Makes the base fixture's session the current one for the length of a test. The session starts
// without an unlock; a test that needs the bonus open calls unlock().
class ScreensTest : public menustest::MenusTest {
protected:
    void SetUp() override
    {
        MenusTest::SetUp();
        logic::set_current_game_session(system->game_session().get());
    }
    void TearDown() override
    {
        logic::set_current_game_session(nullptr);
        MenusTest::TearDown();
    }
    void unlock()
    {
        // The user goes in first: the two unlock calls take no argument and work on what is
        // already set up.
        system->game_session()->set_user(std::make_shared<logic::User>(u"Ann", "ann"));
        kr::unlock_bonus_game();
        kr::unlock_bonus_content();
    }
    // Clicks the buttons from first to last and reads which content each one brings up, so the
    // result also shows their order. The last button's content stays selected.
    std::vector<std::string> button_names(const kr::BonusContentScreen& screen)
    {
        std::vector<std::string> names;
        auto& column = screen.viewer().buttons();
        for (size_t i = 0; i < column.button_count(); ++i) {
            column.button(i).on_click();
            names.push_back(screen.viewer().current_name());
        }
        return names;
    }
};

TEST_F(ScreensTest, TheContentSetIsTrimmedAndDefaultsToTheFourKinds)
{
    write_properties(
        R"(<root><gui><bonus_content><control content_set=" minigames ;  hoses;"/></bonus_content></gui></root>)");
    kr::BonusContentScreen trimmed(*system);
    // Spaces around a name are dropped, and so is the empty entry after the last semicolon: two
    // buttons are left.
    EXPECT_EQ(button_names(trimmed), (std::vector<std::string>{"minigames", "hoses"}));
    write_properties("<root/>");
    kr::BonusContentScreen all(*system);
    EXPECT_EQ(button_names(all), (std::vector<std::string>{"minigames", "hoses", "screenshots", "musics"}));
}

TEST_F(ScreensTest, ALockedPickShowsOneHintAtATimeAndTheKeysClose)
{
    kr::BonusContentScreen screen(*system);
    screen.show_locked_hint();
    ASSERT_EQ(screen.dialogs().queue().size(), 1u);
    EXPECT_EQ(screen.dialogs().queue().front().dialog_id, "root/scenes/common_scene/dialogs/text_hint_dialog");
    EXPECT_EQ(screen.dialogs().queue().front().manager_id, "common_scene");
    screen.show_locked_hint(); // again while one is queued: cleared first
    EXPECT_EQ(screen.dialogs().queue().size(), 1u);

    for (int key = 0; key < 3; ++key) {
        // Each way of closing gets a fresh screen. The log is emptied once the screen is up, so
        // the comparison sees only what the key or button caused.
        auto s = std::make_shared<kr::BonusContentScreen>(*system);
        system->push_popup(s);
        frame();
        log.clear();
        if (key == 0)
            s->on_escape_key();
        else if (key == 1)
            s->on_enter_key();
        else
            s->exit_button().on_click();
        EXPECT_EQ(log, Log{"pop"}) << key;
    }
}

TEST_F(ScreensTest, StartingNeedsTheUnlockAndClosesBeforeTheStart)
{
    int started = 0;
    auto locked = std::make_shared<kr::StartBonusScreen>(*system, [&] {
        log.push_back("start");
        ++started;
    });
    system->push_popup(locked);
    frame();
    log.clear();
    locked->on_enter_key();
    EXPECT_EQ(started, 0);
    EXPECT_TRUE(log.empty()); // the screen stays
    ASSERT_EQ(locked->dialogs().queue().size(), 1u);
    // The unlock comes after the screen was built and still counts, so the lock is looked up at
    // the press and not kept from construction.
    unlock();
    locked->start_button().on_click();
    // The order matters: the pop is asked for before the callback runs, so the screen is already
    // closing when the game starts.
    EXPECT_EQ(log, (Log{"pop", "start"}));
    log.clear();
    locked->on_enter_key();
    EXPECT_EQ(log, (Log{"pop", "start"})); // Enter is start
    log.clear();
    locked->on_escape_key();
    EXPECT_EQ(log, Log{"pop"}); // Escape only closes
}

// Writes down the pictures drawn and their alphas.
class RecordingShow : public kr::start_bonus::ScreensControl {
public:
    using ScreensControl::ScreensControl;
    void draw_fitted(const std::shared_ptr<Sexy::Image>& image, Sexy::Graphics&, float alpha) override
    {
        // The alpha is cut to four characters, not rounded: 0.500000 becomes "0.50". A picture
        // that is neither a nor b is written as "?".
        drawn.push_back((image == a ? "A " : image == b ? "B " : "? ") + std::to_string(alpha).substr(0, 4));
    }
    std::vector<std::string> frame()
    {
        drawn.clear();
        // A tiny canvas will do, because draw_fitted is replaced and paints nothing.
        Sexy::MemoryImage canvas(4, 4);
        Sexy::Graphics g(&canvas);
        draw(g);
        return drawn;
    }
    // Set by the test after construction, and used only to put a letter to a drawn picture.
    std::shared_ptr<Sexy::Image> a, b;
    std::vector<std::string> drawn;
};

TEST_F(ScreensTest, TheSlideshowShowsCrossFadesAndStartsAgain)
{
    auto a = std::make_shared<Sexy::MemoryImage>(1280, 768), b = std::make_shared<Sexy::MemoryImage>(1280, 768);
    RecordingShow show("root/gui/s", {a, b});
    show.a = a;
    show.b = b;
    // Twelve steps of 0.25 make exactly 3.0, the showing time, as 0.25 has an exact binary form. B
    // then comes to the front and a fade of 0.5 begins.
    for (int i = 0; i < 12; ++i)
        show.update(0.25f);
    EXPECT_EQ(show.images().front(), b); // at 3.0 the front is B
    show.update(0.25f);
    // At 3.25 half of the fade is over: A is still drawn in full with B at 0.50 on top.
    EXPECT_EQ(show.frame(), (std::vector<std::string>{"A 1.00", "B 0.50"}));
    show.update(0.25f);
    EXPECT_FLOAT_EQ(show.show_time_left(), 3.0f); // showing again at 3.5
    EXPECT_EQ(show.frame(), std::vector<std::string>{"B 1.00"});
    // Eleven steps take the time from 3.5 to 6.25, one step short of the end of B's 3 seconds.
    for (int i = 0; i < 11; ++i)
        show.update(0.25f);
    EXPECT_EQ(show.images().front(), b);
    show.update(0.25f); // 6.5: the next change
    EXPECT_EQ(show.images().front(), a);
    EXPECT_FLOAT_EQ(show.cross_fade_time_left(), 0.5f);

    RecordingShow late("root/gui/s", {a, b});
    // The step runs 2 seconds past the showing time. If they were carried over, the fade of 0.5
    // would already be finished.
    late.update(5.0f); // ends the showing at once; nothing carried into the fade
    EXPECT_FLOAT_EQ(late.cross_fade_time_left(), 0.5f);

    RecordingShow one("root/gui/s", {a});
    one.a = a;
    one.update(3.0f);
    one.update(0.25f);
    EXPECT_EQ(one.frame(), (std::vector<std::string>{"A 1.00", "A 0.50"})); // fades into itself

    kr::start_bonus::ScreensControl fit("root/gui/s", {a});
    const auto at = fit.fitted(*a);
    // 1280 by 768 is halved to the width of 640, giving a height of 384. The 96 left of a height
    // of 480 are split, so the top is at 48.
    EXPECT_EQ((std::vector<int>{at.x, at.y, at.width, at.height}), (std::vector<int>{0, 48, 640, 384}));
}

TEST_F(ScreensTest, WithoutACrossFadeTheNextPictureShowsAtOnceForItsWholeTime)
{
    write_properties(R"(<root><gui><s arrive_time="0"/></gui></root>)");
    auto a = std::make_shared<Sexy::MemoryImage>(8, 8), b = std::make_shared<Sexy::MemoryImage>(8, 8);
    RecordingShow show("root/gui/s", {a, b});
    show.a = a;
    show.b = b;
    // With a fade of zero length, this one step ends A's showing and puts B in front at full
    // alpha. B gets its own 3 seconds, none of them lost.
    show.update(3.0f);
    EXPECT_EQ(show.images().front(), b);
    EXPECT_EQ(show.frame(), std::vector<std::string>{"B 1.00"});
    EXPECT_FLOAT_EQ(show.show_time_left(), 3.0f);
    show.update(3.0f); // and on to the next: not stuck on the second picture
    EXPECT_EQ(show.images().front(), a);
}

} // namespace
