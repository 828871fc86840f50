// The demo played from the main menu's start in the title's wide window, every click a mouse press
// and release on the widget manager and every frame drawn: the task scroll shows each scene's task
// as the player meets it. In the hall it opens with the key to find (its text drawn on it:
// tests/data/golden/play_through_hall_scroll.png); the key used on the door completes the hall's
// tasks; through the door the attic's scroll asks for the trunk, and down the trapdoor the cellar's
// for the list's things. The cellar searched, the scenario is complete: outside bot mode the game's
// last view fades out over the story's close (last_view_fades_into_the_ending.png: half way), after
// which the credits roll; the player leaves them for the main menu, whose bonus game and bonus
// content are now open to the player.
#include "titles/velmora/TitleMenuFixture.h"
#include "titles/velmora/VLEndingScreen.h"
#include "titles/velmora/VLTasksGameObject.h"

#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/ContainerFrameSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/TakeableSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/gui/menus/BonusUnlock.h"
#include "game/gui/menus/CreditsScreen.h"
#include "game/gui/menus/StartBonusScreen.h"
#include "game/gui/menus/TrophyRoomScreen.h"
#include "game/logic/Actions.h"
#include "game/logic/GameStat.h"
#include "game/logic/StartupHooks.h"
#include "game/play/inventory/A3DInventoryHolder.h"
#include "game/play/inventory/InventoryGameObject.h"
#include "game/scripting/ScriptHost.h"
#include "resources/GameResources.h"

#include "app/ScreenCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

namespace kr = tovak::popcap_game::kr_engine;
namespace vl = tovak::popcap_game::velmora;
namespace logic = tovak::popcap_game::logic;
using Point = tovak::math::Point2<int>;
using Scroll = vl::VLTasksControl;

class TitlePlayThrough : public titletest::TitleMenuFixture {
protected:
    TitlePlayThrough() : TitleMenuFixture(1280, 768) {}
    void SetUp() override
    {
        // The cellar's list draws its names from a fixed sequence.
        kr::NecessaryObjectsByNameSceneObject::set_random_source([n = 0u]() mutable { return int(n++ * 7919u); });
        kr::make_script_state();
        TitleMenuFixture::SetUp();
        if (HasFatalFailure())
            return;
        app->mUpdateDuration = window->update_interval_ms(); // the headless loop gives no time
        app->engine_session = system->game_session().get();  // as the program's application does
        ASSERT_TRUE(kr::run_first_script()); // the demo's scripts, as the program runs them at its start
    }
    void TearDown() override
    {
        TitleMenuFixture::TearDown();
        tovak::popcap_game::close_script_state();
        kr::NecessaryObjectsByNameSceneObject::set_random_source(nullptr);
    }

    // A frame drawn, as the program draws each one (the scene changes advance as drawn).
    void drawn_frame()
    {
        frame();
        tovak::popcap::snapshot_screen();
    }
    bool drawn_until(const std::function<bool()>& done, int most = 200)
    {
        for (int i = 0; i < most && !done(); ++i)
            drawn_frame();
        return done();
    }
    std::shared_ptr<kr::KestrelRoadScene> scene() const
    {
        return std::dynamic_pointer_cast<kr::KestrelRoadScene>(game()->current_scene());
    }
    // The scene of that name entered, its change over and the scene started (its first actions run).
    bool settled_in(const std::string& name)
    {
        return drawn_until([&] { return in_scene(name) && !game()->scene_change_active() && scene()->is_started(); });
    }
    Scroll* scroll() const
    {
        const auto tasks = kr::find_game_object<vl::VLTasksGameObject>(*game());
        return tasks ? dynamic_cast<Scroll*>(tasks->control().get()) : nullptr;
    }
    std::vector<std::string> active_tasks() const
    {
        return kr::find_game_object<vl::VLTasksGameObject>(*game())->active_tasks();
    }
    // Drawn frames until the scroll stands open with no change of the tasks pending (at most 200);
    // its text then.
    std::wstring open_scroll_text()
    {
        if (!drawn_until([&] { return scroll() && scroll()->state() == Scroll::opened && !scroll()->tasks_changed(); }))
            return L"(the scroll did not open)";
        return scroll()->text();
    }
    // A window point where the scene's hit test finds the object.
    std::optional<Point> point_of(const std::string& name) const
    {
        const auto object = kr::find_scene_object<kr::MaterialSceneObject>(*scene(), name);
        if (!object || !object->renderable())
            return std::nullopt;
        auto search = [&](const Point& at, int w, int h, int from_x, int from_y) -> std::optional<Point> {
            for (int y = from_y; y < h; y += 2)
                for (int x = from_x; x < w; x += 2)
                    if (const Point p{at.x() + x, at.y() + y};
                        p.x() >= 0 && p.y() >= 0 && p.x() < width && p.y() < height &&
                        kr::KestrelRoadSceneInputHandler::hit_test(*scene(), p, nullptr, false) == object)
                        return p;
            return std::nullopt;
        };
        const auto size = object->renderable()->dimensions();
        if (auto p = search(object->renderable()->int_position(), size.width(), size.height(), size.width() / 2,
                            size.height() / 2))
            return p;
        // An item in an open container shows in its close-up, within the container's frame.
        for (size_t i = 0; i < scene()->objects_count(); ++i)
            if (auto frame = std::dynamic_pointer_cast<kr::ContainerFrameSceneObject>(scene()->object_at(unsigned(i)));
                frame && frame->is_visible())
                if (auto p = search(frame->frame_position(), frame->frame_dimensions().width(),
                                    frame->frame_dimensions().height(), 0, 0))
                    return p;
        return std::nullopt;
    }
    void click(const Point& p)
    {
        titletest::click_window(*app, p.x(), p.y(), [&] { drawn_frame(); });
    }
    bool click_on(const std::string& name)
    {
        const auto p = point_of(name);
        if (!p)
            return ADD_FAILURE() << name << " is not hit", false;
        click(*p);
        return true;
    }
    std::shared_ptr<kr::InventoryGameObject> inventory() const
    {
        return kr::find_game_object<kr::InventoryGameObject>(*game());
    }
    // The middle of the inventory panel's slot `index` on the window.
    Point slot_point(int index) const
    {
        const auto* holder = dynamic_cast<kr::A3DInventoryHolder*>(inventory()->inventory_control().lock().get());
        const auto& panel = *holder->panel();
        const Point origin = panel.absolute_position();
        const Point at = panel.panel_slot_position(index);
        const auto size = panel.panel_slot_dimensions(index);
        return {origin.x() + at.x() + size.width() / 2, origin.y() + at.y() + size.height() / 2};
    }
    void wait_landed()
    {
        drawn_until([&] { return !inventory()->is_busy(); }, 40);
    }
    // Up the hall's stairs (its way at 1000, 40; 150 by 280) and down the attic's trapdoor (40, 600;
    // 360 by 120).
    // Up the stairs, once the key has unlocked the door (played in its own test).
    void up_to_the_attic()
    {
        tovak::popcap_game::NamedProperties unlock{tovak::BasicStrDup("set_mark")};
        unlock.set_text(tovak::BasicStrDup("name"), "door_unlocked");
        system->game_session()->actions_dispatcher().dispatch(logic::CustomActionEvent(unlock));
        drawn_frame();
        click({1075, 180});
    }
    // The trapdoor opens once the computer is unlocked; its pad is played in its own test.
    void down_to_the_cellar()
    {
        tovak::popcap_game::NamedProperties unlock{tovak::BasicStrDup("set_global_mark")};
        unlock.set_text(tovak::BasicStrDup("name"), "computer_unlocked");
        system->game_session()->actions_dispatcher().dispatch(logic::CustomActionEvent(unlock));
        drawn_frame();
        click({220, 640});
    }
    // The garden door opened by the key the strongbox gives (the box and the key are played by the
    // bot's run and in the inventory's tests).
    void open_the_garden_door()
    {
        tovak::popcap_game::NamedProperties open{tovak::BasicStrDup("set_mark")};
        open.set_text(tovak::BasicStrDup("name"), "garden_door_open");
        system->game_session()->actions_dispatcher().dispatch(logic::CustomActionEvent(open));
        tovak::popcap_game::NamedProperties shown{tovak::BasicStrDup("show_object")};
        shown.set_text(tovak::BasicStrDup("name"), "garden_door_open");
        system->game_session()->actions_dispatcher().dispatch(logic::CustomActionEvent(shown));
        drawn_frame();
    }
    // The resources as the demo's edition "ce" has them, with the trophy room's own group.
    void give_resources() override
    {
        auto resources =
            std::make_shared<tovak::popcap_game::GameResources>("data", "data_en", "fonts", "gui", "sounds");
        resources->set_group("trophy_room", false);
        resources->load_descriptions();
        system->game_session()->set_resources(resources);
    }
    // The trophy room over the main menu as its button opens it (the harness's application opens
    // no screens of its own), drawn once it stands, and closed again.
    std::vector<uint32_t> trophy_room_picture(const std::string& reference = "")
    {
        std::vector<uint32_t> shown;
        [&] {
            system->push(kr::make_trophy_room_screen(*system, {}));
            auto room = [&] { return dynamic_cast<kr::TrophyRoomScreen*>(system->top().get()); };
            ASSERT_TRUE(drawn_until([&] { return room() && room()->room(); }, 200)) << typeid(*system->top()).name();
            drawn_until([] { return false; }, 30); // its cups shown
            shown = picture();
            if (!reference.empty())
                expect_picture(reference);
            room()->on_escape_key();
            ASSERT_TRUE(drawn_until([&] { return system->top() == menu; }, 100)) << typeid(*system->top()).name();
        }();
        return shown;
    }
    // How many pixels of the layout's box differ between two pictures of the window.
    int changed_within(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int left, int top, int right,
                       int bottom) const
    {
        int changed = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                changed += a[size_t(y) * width + x] != b[size_t(y) * width + x];
        return changed;
    }
    // From the hall the story played to its end: the attic, the cellar searched and its garden door
    // open, the last view fading over the story's close (its picture taken when `pictures`), the
    // credits, and the player back at the main menu.
    void finish_the_story(bool pictures)
    {
        up_to_the_attic();
        ASSERT_TRUE(settled_in("attic"));
        down_to_the_cellar();
        ASSERT_TRUE(settled_in("cellar"));

        // The garden door open, the cellar searched as a player searches it: the jug's halves, every
        // name the list shows until it is empty, then the three coins.
        open_the_garden_door();
        const auto list = kr::find_necessary_objects_by_name(*scene());
        ASSERT_TRUE(list);
        for (const char* half : {"jug_left", "jug_right"}) {
            ASSERT_TRUE(click_on(half));
            drawn_until([] { return false; }, 20);
        }
        for (int round = 0; round < 8 && !list->entries().empty(); ++round) {
            ASSERT_TRUE(click_on(list->entry(0)->name()));
            drawn_until([] { return false; }, 20);
        }
        ASSERT_TRUE(list->entries().empty());
        for (const char* coin : {"coin_1", "coin_2"}) {
            ASSERT_TRUE(click_on(coin));
            drawn_until([] { return false; }, 20);
        }
        ASSERT_TRUE(click_on("coin_3"));

        // The story's end: the game is gone and its last view fades out over the story's close.
        auto fader = [&] { return dynamic_cast<kr::ImageFaderScreen*>(system->top().get()); };
        ASSERT_TRUE(drawn_until([&] { return fader() != nullptr; }, 100)) << typeid(*system->top()).name();
        EXPECT_FALSE(system->game_session()->game());
        ASSERT_TRUE(fader()->image());
        EXPECT_TRUE(fader()->fades_out());
        EXPECT_FLOAT_EQ(fader()->seconds(), 2.0f);
        ASSERT_TRUE(drawn_until([&] { return fader() && fader()->opacity() <= 0.5f; }, 100));
        if (pictures)
            expect_picture("last_view_fades_into_the_ending");
        ASSERT_TRUE(drawn_until([&] { return dynamic_cast<vl::VLEndingScreen*>(system->top().get()) != nullptr; }, 40))
            << typeid(*system->top()).name();
        // Played to its end (11 s), it gives way to the credits.
        auto credits = [&] { return dynamic_cast<kr::CreditsScreen*>(system->top().get()); };
        ASSERT_TRUE(drawn_until([&] { return credits() != nullptr; }, 200)) << typeid(*system->top()).name();

        // The player leaves the credits for the main menu, which the finished story has opened the bonus of.
        credits()->on_escape_key();
        ASSERT_TRUE(drawn_until([&] { return system->top() == menu; }, 100)) << typeid(*system->top()).name();
    }
};

TEST_F(TitlePlayThrough, EachScenesScrollShowsItsTaskFromTheHallThroughTheAtticToTheCellar)
{
    new_game_in_the_hall();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(settled_in("hall"));
    ASSERT_TRUE(scroll());

    // The hall: the scroll opens with the newest of its two tasks, written on it.
    EXPECT_EQ(open_scroll_text(), L"Find the key to the door.");
    EXPECT_EQ(active_tasks(), (std::vector<std::string>{"open_chest", "find_key"}));
    EXPECT_TRUE(scroll()->player()->texture_override(Scroll::text_texture));
    expect_picture("play_through_hall_scroll");

    // The chest opened (its task done), the key taken from it and, from its slot, used on the door:
    // the door opens and the hall has no task left.
    ASSERT_TRUE(click_on("chest"));
    drawn_until([] { return false; }, 8);
    EXPECT_EQ(active_tasks(), std::vector<std::string>{"find_key"});
    ASSERT_TRUE(click_on("key"));
    wait_landed();
    click({640, 200}); // beside the chest's frame: its close-up goes
    drawn_until([] { return false; }, 4);
    click(slot_point(0));
    ASSERT_TRUE(click_on("door"));
    drawn_until([] { return false; }, 4);
    EXPECT_TRUE(scene()->has_mark("door_unlocked").value_or(false));
    EXPECT_TRUE(active_tasks().empty());

    // Up the stairs to the attic, whose task opens the scroll.
    up_to_the_attic();
    ASSERT_TRUE(settled_in("attic"));
    EXPECT_EQ(open_scroll_text(), L"Open the trunk.");

    // Down the trapdoor to the cellar and its task.
    down_to_the_cellar();
    ASSERT_TRUE(settled_in("cellar"));
    EXPECT_EQ(active_tasks(), (std::vector<std::string>{"open_trunk", "open_garden", "search_cellar"}));
    EXPECT_EQ(open_scroll_text(), L"Find the things the list names.");
}

TEST_F(TitlePlayThrough, TheSearchedCellarWithItsGardenDoorOpenEndsTheStoryWithTheCreditsAndTheMenuOpensTheBonus)
{
    // The demo's publisher settings (demo/publisher/app.xml).
    use_publisher_settings(
        "<app language=\"en\" edition=\"ce\"/><bonus game_enabled=\"true\" content_enabled=\"true\"/>");
    new_game_in_the_hall();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(settled_in("hall"));
    EXPECT_FALSE(kr::bonus_game_unlocked());
    EXPECT_FALSE(kr::bonus_content_unlocked());
    ASSERT_NO_FATAL_FAILURE(finish_the_story(true));
    // The first won story earns the bronze cup, not yet the silver one.
    auto stat = std::dynamic_pointer_cast<kr::GameStatProfileObject>(kr::current_game_stat());
    ASSERT_TRUE(stat);
    EXPECT_TRUE(stat->has_trophy("cup_1")) << testing::PrintToString(stat->trophies());
    EXPECT_FALSE(stat->has_trophy("cup_2"));
    EXPECT_TRUE(kr::bonus_game_unlocked());
    EXPECT_TRUE(kr::bonus_content_unlocked());
    ASSERT_TRUE(menu->bonus_game_button().control);
    ASSERT_TRUE(menu->bonus_content_button().control);
    EXPECT_TRUE(menu->bonus_game_button().control->is_visible());
    EXPECT_TRUE(menu->bonus_content_button().control->is_visible());
    press(menu->bonus_game_button().control);
    auto start_bonus = [&] { return dynamic_cast<kr::StartBonusScreen*>(system->top().get()); };
    ASSERT_TRUE(drawn_until([&] { return start_bonus() != nullptr; }, 100)) << typeid(*system->top()).name();
    start_bonus()->start_button().on_click();
    EXPECT_TRUE(drawn_until([&] { return start_bonus() == nullptr; }, 20)) << "unlocked, the start leaves for the game";
}

// Each won story earns its walk's cup: the first the bronze one, the next the silver one, which the
// trophy room then shows in its niche right of the bronze one, where before only its dark phantom
// stood (tests/data/golden/trophy_room_two_cups.png).
TEST_F(TitlePlayThrough, ASecondWonStoryEarnsTheSilverCupWhichTheTrophyRoomThenShows)
{
    use_publisher_settings(
        "<app language=\"en\" edition=\"ce\"/><bonus game_enabled=\"true\" content_enabled=\"true\"/>");
    auto stat = [] { return std::dynamic_pointer_cast<kr::GameStatProfileObject>(kr::current_game_stat()); };
    new_game_in_the_hall();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(settled_in("hall"));
    ASSERT_NO_FATAL_FAILURE(finish_the_story(false));
    ASSERT_TRUE(stat());
    EXPECT_TRUE(stat()->has_trophy("cup_1")) << testing::PrintToString(stat()->trophies());
    EXPECT_FALSE(stat()->has_trophy("cup_2")) << "not before the second story";
    const std::vector<uint32_t> one_cup = trophy_room_picture();
    ASSERT_FALSE(HasFatalFailure());

    // The menu's start again: the player keeps the difficulty chosen for the first story.
    press(menu->start_button().control);
    ASSERT_TRUE(drawn_until([&] { return in_the_hall(); }, 400)) << typeid(*system->top()).name();
    ASSERT_TRUE(settled_in("hall"));
    ASSERT_NO_FATAL_FAILURE(finish_the_story(false));
    ASSERT_TRUE(stat());
    EXPECT_TRUE(stat()->has_trophy("cup_1")) << "the bronze cup stays";
    EXPECT_TRUE(stat()->has_trophy("cup_2")) << testing::PrintToString(stat()->trophies());
    const std::vector<uint32_t> two_cups = trophy_room_picture("trophy_room_two_cups");
    ASSERT_FALSE(HasFatalFailure());
    // The niches of layer_positions.xml: the bronze cup's (420, 240) as it was, the silver one's
    // (720, 240) the cup in place of its phantom. Each cup's picture is 160 by 200.
    EXPECT_LT(changed_within(one_cup, two_cups, 420, 240, 580, 440), 160 * 200 / 20) << "the bronze cup's niche";
    EXPECT_GT(changed_within(one_cup, two_cups, 720, 240, 880, 440), 160 * 200 / 4) << "the silver cup's niche";
}

} // namespace
