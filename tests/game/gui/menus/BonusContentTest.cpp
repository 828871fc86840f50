/*
 * Drives the bonus content menu without real assets: a picture loader and a content factory that
 * record what they are asked for stand behind viewers built from small property texts. A test
 * writes properties, builds a viewer or factory on that path, clicks, advances time by hand, then
 * checks positions, alpha, parents and the recorded requests. Later tests go through the real
 * factory, where the player's flags decide between locked and unlocked content. The current game
 * session is global state, set before each test and cleared after it, and a player has to be added
 * before a flag can stick.
 */
#include "game/gui/menus/BonusContentFactory.h"
#include "game/gui/menus/BonusContentScreen.h"
#include "game/gui/menus/BonusGameContents.h"
#include "game/gui/menus/BonusUnlock.h"
#include "game/gui/menus/ContentListViewer.h"
#include "game/gui/menus/MusicsBonusContent.h"
#include "game/gui/menus/ScreenShotsContent.h"
#include "game/gui/menus/StartBonusScreen.h"

#include "MenusFixture.h"

#include "game/logic/User.h"
#include "game/play/journal/GlobalMapGameObject.h"
#include "game/play/journal/GuideGameObject.h"
#include "media/MusicInterface.h"
#include "media/MusicManager.h"
#include "media/RTImage.h"
#include "resources/SoundPlayback.h"
#include "resources/SoundResources.h"
#include "sexy/Graphics.h"
#include "sexy/ImageLib.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/PushButtons.h"
#include "win32/SaveFileChooser.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

namespace kr = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;
using menustest::Log;
using Point = tovak::math::Point2<int>;

namespace {

// Pictures by id; every id asked for is written down.
class Pictures : public tovak::popcap::ImageLoader {
public:
    std::shared_ptr<Sexy::Image> load(const std::string& id) override
    {
        // Recorded before the lookup, so an id with no picture still shows up in the list. Tests
        // that register no image rely on this: they check the requested id while the caller gets a
        // null picture.
        asked.push_back(id);
        auto it = images.find(id);
        return it == images.end() ? nullptr : it->second;
    }
    std::map<std::string, std::shared_ptr<Sexy::Image>> images;
    std::vector<std::string> asked;
};

// Makes a plain 10 by 10 control for "a" and "b" and null for other names. The viewer tests use
// "x" as a button whose content cannot be made. Names are recorded before that check, so a refused
// request counts too.
class Factory : public kr::ContentListViewer::ContentFactory {
public:
    std::shared_ptr<tovak::popcap::Control> create(const std::string& name) override
    {
        asked.push_back(name);
        if (name != "a" && name != "b")
            return nullptr;
        auto made = std::make_shared<tovak::popcap::Control>();
        made->set_dimensions({10, 10});
        return made;
    }
    std::vector<std::string> asked;
};

class BonusTest : public menustest::MenusTest {
protected:
    void SetUp() override
    {
        MenusTest::SetUp();
        // The base set-up has to come first because the session is taken from system. A raw
        // pointer is handed over, which does not keep the session alive by itself.
        logic::set_current_game_session(system->game_session().get());
    }
    void TearDown() override
    {
        // Cleared before the base tear-down, in reverse order of SetUp, so the global pointer
        // never outlasts the session it points to.
        logic::set_current_game_session(nullptr);
        MenusTest::TearDown();
    }
    // Flags are stored on the user, so a test that unlocks something calls this first. Without it
    // the session has no player and unlocking has no effect.
    void add_player() { system->game_session()->set_user(std::make_shared<logic::User>(u"Ann", "ann")); }
    // Steps the viewer in tenths of a second.
    static void run(kr::ContentListViewer& viewer, float seconds)
    {
        // Rounds instead of truncating, so a product that lands just under a whole number does not
        // lose a step. For 10 seconds this gives 100 updates of 0.1.
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 10)); ++i)
            viewer.update(0.1f);
    }
    // Builds a viewer with buttons "a", "b" and "x". Both arguments are raw attribute text spliced
    // into the buttons and content tags, and an empty string leaves the defaults. The speed is
    // fixed at 100, which is what the travel times in the tests are worked out from.
    std::unique_ptr<kr::ContentListViewer> viewer(const std::string& buttons, const std::string& content)
    {
        // Written before the viewer is constructed on root/gui/v, so that its settings are already
        // there to read.
        write_properties("<root><gui><v><buttons " + buttons + "/><content " + content +
                         "/><move_controls start_speed=\"100\"/></v></gui></root>");
        auto v = std::make_unique<kr::ContentListViewer>("root/gui/v", pictures, nullptr, factory);
        for (const char* name : {"a", "b", "x"}) {
            auto button = std::make_shared<tovak::popcap::ImagePushButton>();
            button->set_dimensions({50, 20});
            // The last argument is true for the final button alone.
            v->add_button(name, button, std::string(name) == "x");
        }
        return v;
    }

    // Shared with every viewer a test builds, so the request lists add up within one test. The
    // framework creates a new fixture object per test, so they start empty each time.
    std::shared_ptr<Pictures> pictures = std::make_shared<Pictures>();
    std::shared_ptr<Factory> factory = std::make_shared<Factory>();
};

// --- the viewer ---------------------------------------------------------------------------------

TEST_F(BonusTest, TheColumnMovesAsideOnceThePanelsSwapAndCloseBringsItHome)
{
    auto v = viewer(R"(with_content_pos="-200; 0")", R"(position="400; 84")");
    kr::ContentListViewer::ButtonsControl& column = v->buttons();
    EXPECT_EQ(column.position(), Point(0, 0));

    v->on_button_clicked("a");
    auto a = v->current_panel();
    ASSERT_TRUE(a);
    // No update has run yet, so this is the starting place above the screen. From -500 to 84 is
    // 584 px, or 5.84 s at 100 px/s, which fits in the 10 s run below.
    EXPECT_EQ(a->position(), Point(400, -500));
    run(*v, 10);
    EXPECT_EQ(column.position(), Point(-200, 0));
    EXPECT_EQ(a->position(), Point(400, 84));
    EXPECT_EQ(a->parent(), v.get());

    v->on_button_clicked("a"); // the shown one: nothing
    EXPECT_EQ(factory->asked, std::vector<std::string>{"a"});
    EXPECT_TRUE(v->controllers().empty() || v->controllers().size() == 0u);

    // Swapping moves both panels at once. The old one has 684 px to go (84 to 768, 6.84 s) and the
    // new one 584 px (5.84 s); one after the other would take 12.68 s and miss the 10 s run. The
    // column is already aside and stays there.
    v->on_button_clicked("b");
    auto b = v->current_panel();
    ASSERT_NE(b, a);
    run(*v, 10);
    EXPECT_EQ(b->position(), Point(400, 84));
    EXPECT_EQ(a->position(), Point(400, 768));
    EXPECT_EQ(a->parent(), nullptr); // gone with its last controller
    EXPECT_EQ(column.position(), Point(-200, 0));

    v->on_button_clicked("x"); // nothing made: only the name
    EXPECT_EQ(v->current_name(), "x");
    EXPECT_EQ(v->current_panel(), b);
    // The name became current although no panel was made, so this second click counts as the shown
    // one and the factory is not asked again.
    v->on_button_clicked("x");
    EXPECT_EQ(factory->asked, (std::vector<std::string>{"a", "b", "x"}));

    // The name and current panel are dropped at once, while the panel itself still has to travel
    // out. The column starts its way back to (0, 0) at the same time.
    v->close_content();
    EXPECT_FALSE(v->current_panel());
    EXPECT_EQ(v->current_name(), "");
    run(*v, 10);
    EXPECT_EQ(column.position(), Point(0, 0));
    EXPECT_EQ(b->position(), Point(400, 768));
    v->close_content(); // nothing shown: nothing
}

TEST_F(BonusTest, FadesFollowTheMovesAndLastAtLeastTheirShortestTime)
{
    auto v = viewer(R"(hidden_with_content="true" with_content_pos="0; 584")", R"(fading_arrive="true")");
    v->on_button_clicked("a");
    auto a = v->current_panel();
    // 584 px at 100 px/s: 5.84 s for the panel and for the column, their fades as long.
    for (int i = 0; i < 292; ++i)
        v->update(0.01f);
    EXPECT_NEAR(a->alpha(), 0.5f, 0.01f);
    EXPECT_NEAR(v->buttons().alpha(), 0.5f, 0.01f);
    EXPECT_TRUE(a->captured_image());
    // Another 3 s brings the total to 5.92 s, just past the end of both moves.
    for (int i = 0; i < 300; ++i)
        v->update(0.01f);
    EXPECT_EQ(a->alpha(), 1.0f);
    EXPECT_FALSE(a->captured_image()); // released at full opacity
    EXPECT_EQ(v->buttons().alpha(), 0.0f);

    // A lost texture is captured again at the next draw.
    auto w = viewer("", R"(fading_arrive="true" min_fade_time="10")");
    w->on_button_clicked("a");
    auto p = w->current_panel();
    // 5 s in total. With the 10 s minimum the fade is at 0.5; following the 5.84 s move it would
    // already be near 0.86.
    for (int i = 0; i < 50; ++i)
        w->update(0.1f);
    EXPECT_NEAR(p->alpha(), 0.5f, 0.01f); // 10 s, not 5.84 s
    const int captures = p->capture_count();
    // Drops the texture but keeps the image object, so the panel still holds a capture that has
    // lost its contents. The count taken just before shows that the draw below makes exactly one
    // new capture.
    std::static_pointer_cast<Sexy::RTImage>(p->captured_image())->release_d3d();
    Sexy::MemoryImage canvas(500, 500);
    Sexy::Graphics g(&canvas);
    p->draw(g);
    EXPECT_EQ(p->capture_count(), captures + 1);
}

TEST_F(BonusTest, WithoutFadesNothingIsCapturedAndAZeroFadeEndsAtOnce)
{
    auto v = viewer("", "");
    v->on_button_clicked("a");
    v->on_button_clicked("b");
    run(*v, 12);
    v->close_content();
    run(*v, 12);
    EXPECT_EQ(v->buttons().capture_count(), 0);

    // Tests the fade controller directly, outside a viewer. It goes from alpha 0 to 1 over a
    // duration of zero, so one tiny step must land on the end value and finish, with no fraction
    // of elapsed time to work out.
    auto target = std::make_shared<kr::ContentListViewer::ContentControl>("root/gui/v/content", pictures, nullptr);
    kr::AlphaFadeController<kr::ContentListViewer::ContentControl> fade(target, 0.0f, 1.0f, 0.0f);
    target->set_alpha(0.0f);
    fade.step(0.001f);
    EXPECT_EQ(target->alpha(), 1.0f);
    EXPECT_TRUE(fade.is_finished());
}

TEST_F(BonusTest, AShortLastRowStandsUnderTheMiddleColumnOnlyWhenCentred)
{
    for (bool centred : {true, false}) {
        // Three columns over a width of 300 are 100 px each, so a 50 px button sits 25 px into its
        // column. The fourth button is alone in the second row: centred it goes to the middle
        // column at 100 + 25 = 125, otherwise to the first at 25.
        write_properties(std::string("<root><gui><v><buttons dimensions=\"300; 400\" columns_count=\"3\" "
                                     "center_last_line=\"") +
                         (centred ? "true" : "false") + "\"/></v></gui></root>");
        kr::ContentListViewer v("root/gui/v", pictures, nullptr, factory);
        for (int i = 0; i < 4; ++i) {
            auto button = std::make_shared<tovak::popcap::ImagePushButton>();
            button->set_dimensions({50, 20});
            v.add_button("n" + std::to_string(i), button, i == 3);
        }
        EXPECT_EQ(v.buttons().button(0).position().x(), 25);
        EXPECT_EQ(v.buttons().button(3).position().x(), centred ? 125 : 25) << centred;
        EXPECT_GT(v.buttons().button(3).position().y(), v.buttons().button(0).position().y());
    }
}

// --- the factory, the flags and locking ---------------------------------------------------------

TEST_F(BonusTest, FlagsNeedAPlayerAndUnlockingTwiceKeepsOneEntry)
{
    EXPECT_FALSE(kr::bonus_content_unlocked());
    kr::unlock_bonus_content(); // no player: nothing
    EXPECT_FALSE(kr::bonus_content_unlocked());
    add_player();
    EXPECT_FALSE(kr::bonus_game_unlocked());
    kr::unlock_bonus_game();
    kr::unlock_bonus_game();
    EXPECT_TRUE(kr::bonus_game_unlocked());
    // The two flags are independent: unlocking the game leaves the content locked.
    EXPECT_FALSE(kr::bonus_content_unlocked());
    EXPECT_EQ(system->game_session()->user()->flags().count("bonus_game_unlocked"), 1u);
    // Flag names are matched with their case, so a capital letter makes a different flag.
    EXPECT_FALSE(kr::player_has_flag("Bonus_game_unlocked"));
}

TEST_F(BonusTest, TheFactoryKnowsTheFourKindsByTheirExactNames)
{
    int locked_calls = 0;
    // No properties are written in this test, yet all four kinds are still created. The callback
    // captures the counter by reference, so the counter is declared first.
    kr::BonusContentFactory f("root/gui/bc", pictures, nullptr, [&] { ++locked_calls; });
    EXPECT_TRUE(std::dynamic_pointer_cast<kr::ContentListViewer>(f.create("screenshots")));
    EXPECT_TRUE(std::dynamic_pointer_cast<kr::MusicsBonusContent>(f.create("musics")));
    EXPECT_TRUE(std::dynamic_pointer_cast<kr::MiniGamesBonusContent>(f.create("minigames")));
    EXPECT_TRUE(std::dynamic_pointer_cast<kr::HosesBonusContent>(f.create("hoses")));
    EXPECT_FALSE(f.create("Screenshots"));
    EXPECT_FALSE(f.create("hoses "));
}

TEST_F(BonusTest, LockedContentShowsTheLockedPicturesAndOnlyCallsBack)
{
    write_properties("<root><gui><bc><hoses buttons=\"s1; s2\"/><minigames buttons=\"m1\"/>"
                     "<screenshots buttons=\"p1\"/></bc></gui></root>");
    int locked_calls = 0;
    // No player has been added, so everything this factory makes is locked.
    kr::BonusContentFactory f("root/gui/bc", pictures, nullptr, [&] { ++locked_calls; });
    auto hoses = std::dynamic_pointer_cast<kr::HosesBonusContent>(f.create("hoses"));
    ASSERT_EQ(hoses->buttons().size(), 2u);
    EXPECT_TRUE(hoses->locked());
    // Each button asks for the shared locked picture in place of its own, hence two requests for
    // s1 and s2. This is checked before the other kinds are created.
    EXPECT_EQ(std::count(pictures->asked.begin(), pictures->asked.end(), "bonus_content/hoses/locked"), 2);
    hoses->buttons()[0]->on_click();
    EXPECT_EQ(locked_calls, 1);
    EXPECT_FALSE(system->game_session()->game());

    auto minis = std::dynamic_pointer_cast<kr::MiniGamesBonusContent>(f.create("minigames"));
    EXPECT_NE(std::find(pictures->asked.begin(), pictures->asked.end(), "bonus_content/minigames/locked"),
              pictures->asked.end());
    auto gallery = std::dynamic_pointer_cast<kr::ContentListViewer>(f.create("screenshots"));
    ASSERT_EQ(gallery->buttons().button_count(), 1u);
    EXPECT_NE(std::find(pictures->asked.begin(), pictures->asked.end(), "bonus_content/screenshots/locked"),
              pictures->asked.end());
    // The gallery uses the same callback as the scene buttons, so the counter goes from 1 to 2 and
    // no panel opens.
    gallery->buttons().button(0).on_click();
    EXPECT_EQ(locked_calls, 2);
    EXPECT_FALSE(gallery->current_panel());
}

// Unlocked, the gallery opens on its first picture, already in place; locked, on none (above).
TEST_F(BonusTest, TheUnlockedGalleryOpensOnItsFirstPictureAtRest)
{
    // The start position is 350 px above the resting one and a fade is configured, so an ordinary
    // opening would take 3.5 s. The checks below run without a single update, which shows that the
    // first picture skips both the move and the fade.
    write_properties("<root><gui><bc><screenshots buttons=\"p1; p2\"><content position=\"30; 30\" "
                     "dimensions=\"440; 300\" show_start_pos=\"30; -320\" fading_arrive=\"true\"/>"
                     "<move_controls start_speed=\"100\"/></screenshots></bc></gui></root>");
    pictures->images["bonus_content/screenshots/p1"] = std::make_shared<Sexy::MemoryImage>(40, 30);
    add_player();
    // Unlocked before the gallery is created, because whether it opens on a picture is settled
    // during creation.
    kr::unlock_bonus_content();
    kr::BonusContentFactory f("root/gui/bc", pictures, nullptr, [] {});
    auto gallery = std::dynamic_pointer_cast<kr::ContentListViewer>(f.create("screenshots"));
    ASSERT_TRUE(gallery);
    EXPECT_EQ(gallery->current_name(), "p1");
    ASSERT_TRUE(gallery->current_panel());
    EXPECT_TRUE(std::dynamic_pointer_cast<kr::ScreenShotImage>(gallery->current_panel()->content()));
    EXPECT_EQ(gallery->current_panel()->position(), Point(30, 30));
    EXPECT_FLOAT_EQ(gallery->current_panel()->alpha(), 1.0f);
    EXPECT_TRUE(gallery->controllers().empty());
}

TEST_F(BonusTest, UnlockedAnUnknownSceneStartsNoGameAndButtonsWaitForASize)
{
    write_properties("<root><gui><bc><hoses buttons=\"s1;s2;s3;s4\" columns_count=\"3\"/></bc></gui></root>");
    add_player();
    kr::unlock_bonus_content();
    kr::HosesBonusContent hoses("root/gui/bc/hoses", pictures, nullptr, [] {});
    EXPECT_FALSE(hoses.locked());
    // Unlocked buttons ask for a picture under their own name instead of the locked one.
    EXPECT_NE(std::find(pictures->asked.begin(), pictures->asked.end(), "bonus_content/hoses/s3"),
              pictures->asked.end());
    EXPECT_EQ(hoses.buttons()[3]->position(), Point(0, 0)); // not laid out before a size
    // Setting the size triggers the layout. 480 over three columns gives 160 each, and s4, alone
    // in the second row, goes to the second column, which starts at x = 160.
    hoses.set_dimensions({480, 400});
    EXPECT_EQ(hoses.buttons()[3]->position().x(), 160); // under the middle column
    // A scene name that matches nothing is ignored and the session stays without a game.
    hoses.start_bonus_game("nowhere");
    EXPECT_FALSE(system->game_session()->game());
}

TEST_F(BonusTest, TheBonusGamesKeepTheirFewObjectsAcrossARestart)
{
    kr::BonusContentHosesGame hos;
    // The second round removes the objects and creates them again, as a restart does. An object
    // that survived the removal would push the count above 2, the map and the hint.
    for (int round = 0; round < 2; ++round) {
        if (round)
            hos.remove_game_objects();
        hos.create_game_objects();
        auto map = tovak::popcap_game::kr_engine::find_game_object<kr::GlobalMapGameObject>(hos);
        ASSERT_TRUE(map);
        EXPECT_EQ(hos.game_objects_count(), 2u);
        EXPECT_TRUE(tovak::popcap_game::kr_engine::find_game_object<kr::Ferrowick3HintGameObject>(hos));
    }
    kr::BonusContentMiniGameGame mini;
    for (int round = 0; round < 2; ++round) {
        if (round)
            mini.remove_game_objects();
        mini.create_game_objects();
        EXPECT_EQ(mini.game_objects_count(), 3u);
        auto hint = tovak::popcap_game::kr_engine::find_game_object<kr::BonusContentMiniGameHintGameObject>(mini);
        ASSERT_TRUE(hint);
        auto control = hint->make_control();
        // Compares the exact runtime class: the hint in this game supplies a bare Control, and a
        // derived hint control would fail here although a cast would accept it.
        EXPECT_EQ(typeid(*control), typeid(tovak::popcap::Control));
        EXPECT_TRUE(tovak::popcap_game::kr_engine::find_game_object<kr::InfoGameObject>(mini));
        EXPECT_TRUE(tovak::popcap_game::kr_engine::find_game_object<kr::GlobalMapGameObject>(mini));
    }
}

} // namespace
