// Saved games continued as a player continues them, on the demo's built packages headless through
// the renderer: a new player starts from the main menu, plays with clicks on the window's widget
// manager, saves and exits through the pause menu (the session's save that closing the window makes
// too) and continues from the main menu's start. A game saved with the diary or the map open
// continues with the hall taking clicks; one saved on the housekeeper's second page continues there
// with her dim and her picture (tests/data/golden/dialog_housekeeper_continued.png); the title's
// inventory keeps one open across three continues; in the cellar, a game saved while the jug's second half is being taken continues with
// the search not done while the rope is still to find, and one saved with the strongbox's lock open
// continues with the lock open, its sockets taking the medal and the gear from the drawer's slots.
#include "titles/velmora/TitleMenuFixture.h"
#include "titles/velmora/VLGameScreen.h"
#include "titles/velmora/VLMainMenu.h"
#include "titles/velmora/VLTasksGameObject.h"

#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/core/scene/SceneLookups.h"
#include "game/engine/objects/ContainerFrameSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/MiniGameSceneObjects.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/scripting/LuaScriptSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/MessageBoxScreen.h"
#include "game/gui/base/SpotsPanel.h"
#include "game/gui/base/dialogs/DialogControl.h"
#include "game/gui/base/dialogs/DialogManager.h"
#include "game/gui/base/dialogs/DialogPage.h"
#include "game/gui/base/dialogs/DialogPageQuestionSpot.h"
#include "game/logic/Actions.h"
#include "game/logic/StartupHooks.h"
#include "game/play/inventory/A3DInventoryHolder.h"
#include "game/play/inventory/Ferrowick3InventoryControl.h"
#include "game/play/inventory/InventoryGameObject.h"
#include "game/play/journal/DiaryGameObject.h"
#include "game/play/journal/GlobalMapGameObject.h"
#include "game/scripting/ScriptHost.h"
#include "resources/NamedProperties.h"

#include "animation/render/AnimationRender.h"
#include "app/ScreenCapture.h"
#include "sexy/WidgetManager.h"
#include "tovak/FilePlacement.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"
#include "tovak/popcap/gui/TextMarkup.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace titletest;

namespace kr = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;
namespace ui = tovak::popcap_game::gui;
namespace velmora = tovak::popcap_game::velmora;
using Point = tovak::math::Point2<int>;

class TitleSavedGames : public TitleMenuFixture {
protected:
    // The title's own window, as the program opens it.
    TitleSavedGames() : TitleMenuFixture(1280, 768) {}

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

    // A frame drawn, as the program draws each one (the render layers' effects advance as drawn).
    void play(int count)
    {
        for (int i = 0; i < count; ++i) {
            frame();
            tovak::popcap::snapshot_screen();
        }
    }
    // The game sent to the cellar as a "change_scene" action sends it; frames until it is there and
    // 16 more.
    void go_to_cellar()
    {
        request_scene_change(*system->game_session(), "cellar");
        for (int i = 0; i < 80 && scene()->name() != "cellar"; ++i)
            play(1);
        play(16);
        ASSERT_EQ(scene()->name(), "cellar");
        // The cellar's first visit starts its script, whose class the demo's scripts define.
        const auto script = scene()->find_script_object("cellar_script");
        ASSERT_TRUE(script && script->script()) << "the cellar's script did not start";
    }
    // A new game from the main menu's start, in the hall.
    void new_game()
    {
        ASSERT_NO_FATAL_FAILURE(new_game_in_the_hall());
        play(8);
    }
    // The pause menu, shown by the in-game screen over what is open, and its "exit to menu"
    // answered yes: the game is saved through the session and the main menu is back.
    void save_and_exit() { TitleMenuFixture::save_and_exit(PauseBy::the_game_screen); }
    // The main menu's start, which continues the saved game; in the scene of that name.
    void continue_in(const std::string& name)
    {
        ASSERT_NO_FATAL_FAILURE(TitleMenuFixture::continue_in(name));
        play(8);
    }

    std::shared_ptr<kr::KestrelRoadScene> scene() const
    {
        return std::dynamic_pointer_cast<kr::KestrelRoadScene>(game()->current_scene());
    }
    std::shared_ptr<kr::KestrelRoadSceneInputHandler> handler() const { return kr::scene_input_handler(*scene()); }
    template <class T>
    std::shared_ptr<T> object() const
    {
        return kr::find_game_object<T>(*game());
    }

    // A move there, a frame, a press and release on the widget manager, a frame.
    void click(const Point& p)
    {
        click_window(*app, p.x(), p.y(), [&] { play(1); });
    }
    static Point middle(const tovak::popcap::Control& control)
    {
        const Point at = control.absolute_position();
        return {at.x() + control.dimensions().width() / 2, at.y() + control.dimensions().height() / 2};
    }
    // A window point above the interface's bar where the scene's hit test finds the object.
    std::optional<Point> point_of(const std::string& name) const
    {
        const auto object = kr::find_scene_object<kr::MaterialSceneObject>(*scene(), name);
        if (!object || !object->renderable())
            return std::nullopt;
        const auto at = object->renderable()->int_position();
        const auto size = object->renderable()->dimensions();
        for (int y = size.height() / 2; y < size.height(); y += 2)
            for (int x = size.width() / 2; x < size.width(); x += 2)
                if (const Point p{at.x() + x, at.y() + y};
                    p.x() >= 0 && p.y() >= 0 && p.x() < width && p.y() < 704 &&
                    kr::KestrelRoadSceneInputHandler::hit_test(*scene(), p, nullptr, false) == object)
                    return p;
        // An item in an open container shows in its close-up, within the container's frame.
        for (size_t i = 0; i < scene()->objects_count(); ++i)
            if (auto frame = std::dynamic_pointer_cast<kr::ContainerFrameSceneObject>(scene()->object_at(unsigned(i)));
                frame && frame->is_visible()) {
                const Point from = frame->frame_position();
                for (int y = 0; y < frame->frame_dimensions().height(); y += 2)
                    for (int x = 0; x < frame->frame_dimensions().width(); x += 2)
                        if (const Point p{from.x() + x, from.y() + y};
                            p.x() >= 0 && p.y() >= 0 && p.x() < width && p.y() < 704 &&
                            kr::KestrelRoadSceneInputHandler::hit_test(*scene(), p, nullptr, false) == object)
                            return p;
            }
        return std::nullopt;
    }
    bool click_on(const std::string& name)
    {
        const auto p = point_of(name);
        if (!p)
            return ADD_FAILURE() << name << " is not hit", false;
        click(*p);
        return true;
    }
    // The hall takes clicks: input is free, the cursor is not the locked one, a click on the chest
    // opens it and one beside its frame closes it again.
    void expect_the_hall_takes_clicks(const char* after)
    {
        ASSERT_TRUE(handler());
        EXPECT_TRUE(handler()->input_enabled()) << after;
        EXPECT_EQ(handler()->saved_locks(), 0) << after;
        EXPECT_EQ(handler()->script_locks(), 0) << after;
        EXPECT_NE(handler()->current_cursor(), "disabled") << after;
        ASSERT_TRUE(click_on("chest")) << after;
        play(8);
        const auto chest = kr::find_scene_object<kr::ContainerSceneObject>(*scene(), "chest");
        ASSERT_TRUE(chest);
        EXPECT_TRUE(chest->is_open()) << after;
        click({640, 200});
        play(2);
        EXPECT_FALSE(chest->is_open()) << after;
    }
};

TEST_F(TitleSavedGames, AGameSavedWithTheDiaryOrTheMapOpenContinuesWithTheHallTakingClicks)
{
    ASSERT_NO_FATAL_FAILURE(new_game());

    // The diary's button opens it over the hall, which takes no click while it is open.
    const auto diary = object<kr::DiaryGameObject>();
    ASSERT_TRUE(diary && diary->button_control());
    click(middle(*diary->button_control()));
    play(2);
    ASSERT_TRUE(diary->is_open());
    EXPECT_FALSE(handler()->input_enabled());
    ASSERT_NO_FATAL_FAILURE(save_and_exit());
    ASSERT_NO_FATAL_FAILURE(continue_in("hall"));
    EXPECT_FALSE(object<kr::DiaryGameObject>()->is_open());
    ASSERT_NO_FATAL_FAILURE(expect_the_hall_takes_clicks("the diary saved open"));

    // The map likewise.
    const auto map = object<kr::GlobalMapGameObject>();
    ASSERT_TRUE(map && map->button_control());
    click(middle(*map->button_control()));
    play(2);
    ASSERT_TRUE(map->is_map_open());
    EXPECT_FALSE(handler()->input_enabled());
    ASSERT_NO_FATAL_FAILURE(save_and_exit());
    ASSERT_NO_FATAL_FAILURE(continue_in("hall"));
    EXPECT_FALSE(object<kr::GlobalMapGameObject>()->is_map_open());
    ASSERT_NO_FATAL_FAILURE(expect_the_hall_takes_clicks("the map saved open"));
}

// A "Save, exit" whose save failed showed the failure's notice and then the question after it: one
// box now tells it, the question, with what failed.
TEST_F(TitleSavedGames, AFailedSaveAndExitAsksInOneBoxThatSaysWhatFailed)
{
    ASSERT_NO_FATAL_FAILURE(new_game());
    std::vector<std::string> told;
    const tovak::FailedWriteNotice previous =
        tovak::set_failed_write_notice([&](const std::string& text, tovak::FailedWriteKind) { told.push_back(text); });
    std::shared_ptr<ui::MessageBoxScreen> box;
    {
        testsupport::BlockedTemporaryFiles full_disk;
        game_screen()->show_game_menu();
        frame();
        auto game_menu = game_screen()->game_menu();
        ASSERT_TRUE(game_menu);
        game_menu->choose(kr::GameMenuScreen::to_main_menu);
        ASSERT_TRUE(game_menu->confirmation());
        frame();
        game_menu->confirmation()->button("yes")->on_click();
        ASSERT_TRUE(frames_until([&] { return game_screen()->save_failed_box() != nullptr; }));
        box = game_screen()->save_failed_box();
        play(4);
    }
    tovak::set_failed_write_notice(previous);
    EXPECT_TRUE(told.empty()) << told.front();
    std::vector<std::wstring> texts;
    for (const auto& spot : box->back_panel().spots())
        if (auto* text = dynamic_cast<ui::SpotsPanelTextSpot*>(spot.get()))
            texts.push_back(text->markup().text());
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], L"Not saved. Try again, or leave?");
    EXPECT_EQ(texts[1].rfind(L"can't save game: ", 0), 0u) << std::string(texts[1].begin(), texts[1].end());
    EXPECT_GT(box->back_panel().spots().back()->dimensions().width(), 0);
    box->button("leave")->on_click();
    ASSERT_TRUE(frames_until([&] { return system->top() == menu && !system->game_session()->game(); }));
}

TEST_F(TitleSavedGames, ADialogSavedOnItsSecondPageContinuesWithItsDimAndPortrait)
{
    ASSERT_NO_FATAL_FAILURE(new_game());
    const auto dialog = [&] { return scene()->dialogs().current_dialog(); };
    click({277, 445}); // the housekeeper
    ASSERT_TRUE(dialog());
    play(6);
    click({900, 650}); // on to page 2
    ASSERT_TRUE(dialog());
    ASSERT_EQ(dialog()->current_page_index(), 1);
    play(8);
    ASSERT_NO_FATAL_FAILURE(save_and_exit());
    ASSERT_NO_FATAL_FAILURE(continue_in("hall"));
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->current_page_index(), 1);
    // Her words and the bell's button above the dimmed hall, beside her picture, as when saved: the
    // task scroll rolled up beside the item plate.
    expect_picture("dialog_housekeeper_continued");
    const auto scroll = [&] {
        const auto tasks = object<velmora::VLTasksGameObject>();
        return tasks ? std::dynamic_pointer_cast<velmora::VLTasksControl>(tasks->control()) : nullptr;
    };
    ASSERT_TRUE(scroll());
    EXPECT_EQ(scroll()->state(), velmora::VLTasksControl::normal) << "rolled up under her words";

    // Her question answered, the scroll shows the task it had kept back.
    for (int i = 0; i < 4 && dialog()->current_page_index() < 2; ++i) {
        click({900, 650});
        play(4);
    }
    ASSERT_EQ(dialog()->current_page_index(), 2);
    auto* question = dynamic_cast<ui::DialogPageQuestionSpot*>(dialog()->pages().front()->spots().at("question").get());
    ASSERT_TRUE(question);
    const auto later = question->answer_rect(1);
    click({later.left() + 4, later.top() + later.height() / 2});
    play(4);
    ASSERT_FALSE(dialog());
    EXPECT_EQ(scroll()->state(), velmora::VLTasksControl::opening) << "the dialog over";
    EXPECT_EQ(scroll()->text(), L"Find the key to the door.");
}

// The key and the medal taken (the item plate gone from the interface), the continued game's scroll
// unrolls with its task written on it.
TEST_F(TitleSavedGames, AContinuedGamesScrollShowsItsTask)
{
    ASSERT_NO_FATAL_FAILURE(new_game());
    const auto scroll = [&] {
        const auto tasks = object<velmora::VLTasksGameObject>();
        return tasks ? std::dynamic_pointer_cast<velmora::VLTasksControl>(tasks->control()) : nullptr;
    };
    ASSERT_TRUE(click_on("chest"));
    play(8);
    for (const char* thing : {"key", "medal"}) {
        ASSERT_TRUE(click_on(thing)) << thing;
        for (int i = 0; i < 40 && object<kr::InventoryGameObject>()->is_busy(); ++i)
            play(1);
    }
    ASSERT_EQ(object<kr::InventoryGameObject>()->slots_count(), 2u);
    play(8);
    ASSERT_NO_FATAL_FAILURE(save_and_exit());
    ASSERT_NO_FATAL_FAILURE(continue_in("hall"));
    // The continue's own frames unroll it: open, or unrolling, by now.
    bool opened = false;
    for (int i = 0; i < 40 && !opened; ++i) {
        opened = scroll() && (scroll()->state() == velmora::VLTasksControl::opening ||
                              scroll()->state() == velmora::VLTasksControl::opened);
        if (!opened)
            play(1);
    }
    ASSERT_TRUE(opened) << "the scroll unrolls by itself";
    EXPECT_EQ(scroll()->text(), L"Find the key to the door.");
    EXPECT_TRUE(scroll()->player()->texture_override(velmora::VLTasksControl::text_texture));
}

TEST_F(TitleSavedGames, TheInventoryKeepsOneOpenAcrossThreeContinues)
{
    ASSERT_NO_FATAL_FAILURE(new_game());
    ASSERT_TRUE(object<kr::InventoryGameObject>());
    EXPECT_EQ(object<kr::InventoryGameObject>()->open_count(), 1) << "the title's inventory opens as it joins";
    // The chest's medal taken, which each continue finds in the inventory again.
    ASSERT_TRUE(click_on("chest"));
    play(8);
    ASSERT_TRUE(click_on("medal"));
    for (int i = 0; i < 40 && object<kr::InventoryGameObject>()->is_busy(); ++i)
        play(1);
    ASSERT_EQ(object<kr::InventoryGameObject>()->slots_count(), 1u);
    for (int i = 1; i <= 3; ++i) {
        ASSERT_NO_FATAL_FAILURE(save_and_exit());
        ASSERT_NO_FATAL_FAILURE(continue_in("hall"));
        EXPECT_EQ(object<kr::InventoryGameObject>()->slots_count(), 1u) << "continue " << i;
        EXPECT_EQ(object<kr::InventoryGameObject>()->open_count(), 1) << "continue " << i;
    }
}

TEST_F(TitleSavedGames, ATakeUnderWayAtTheSaveLeavesTheCellarsSearchOpenWhileTheRopeIsListed)
{
    ASSERT_NO_FATAL_FAILURE(new_game());
    ASSERT_NO_FATAL_FAILURE(go_to_cellar());
    auto list = [&] {
        std::shared_ptr<kr::NecessaryObjectsByNameSceneObject> found;
        const logic::BaseScene& cellar = *scene();
        for (size_t i = 0; i < cellar.BaseScene::objects_count() && !found; ++i)
            found = std::dynamic_pointer_cast<kr::NecessaryObjectsByNameSceneObject>(
                cellar.BaseScene::object_at(unsigned(i)));
        return found;
    };
    auto listed = [&](const std::string& name) {
        const auto& entries = list()->entries();
        return std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e && e->name() == name; });
    };
    ASSERT_TRUE(list());

    // Two of the pantry's three, which is all the pantry asks; the jug's left half, then the rope
    // is listed; one frame into the take of the right half the game is saved.
    for (const char* name : {"bottle", "cheese"}) {
        ASSERT_TRUE(listed(name));
        ASSERT_TRUE(click_on(name));
        for (int i = 0; i < 40 && listed(name); ++i)
            play(1);
        ASSERT_FALSE(listed(name));
    }
    ASSERT_TRUE(click_on("jug_left"));
    for (int i = 0; i < 40 && !listed("rope"); ++i)
        play(1);
    ASSERT_TRUE(listed("rope"));
    ASSERT_TRUE(click_on("jug_right"));
    ASSERT_TRUE(list()->removals_pending()) << "the take is under way";

    ASSERT_NO_FATAL_FAILURE(save_and_exit());

    ASSERT_NO_FATAL_FAILURE(continue_in("cellar"));
    play(40);
    EXPECT_FALSE(kr::find_scene_object<kr::MaterialSceneObject>(*scene(), "jug_right")) << "the take finished";
    EXPECT_TRUE(listed("rope"));
    EXPECT_FALSE(list()->entries().empty()) << "the rope is still to find";
    ASSERT_TRUE(click_on("rope"));
    for (int i = 0; i < 40 && !(list()->entries().empty() && list()->waiting().empty()); ++i)
        play(1);
    EXPECT_TRUE(list()->entries().empty() && list()->waiting().empty()) << "the last one found";
}

TEST_F(TitleSavedGames, AGameSavedWithTheStrongboxsLockOpenContinuesWithItsSocketsTakingTheItems)
{
    ASSERT_NO_FATAL_FAILURE(new_game());
    const auto inventory = [&] { return object<kr::InventoryGameObject>(); };
    const auto wait_landed = [&] {
        for (int i = 0; i < 40 && inventory()->is_busy(); ++i)
            play(1);
    };
    ASSERT_TRUE(click_on("chest"));
    play(8);
    ASSERT_TRUE(click_on("medal"));
    wait_landed();
    ASSERT_NO_FATAL_FAILURE(go_to_cellar());
    ASSERT_TRUE(click_on("gear"));
    wait_landed();

    const auto holder = [&] {
        return dynamic_cast<kr::A3DInventoryHolder*>(inventory()->inventory_control().lock().get());
    };
    // The drawer closed (its padlock let go, the pointer away), the box's lock is opened.
    auto close_the_drawer = [&] {
        const auto& padlock = holder()->panel()->lock_button();
        if (padlock && padlock->toggled())
            click(middle(*padlock));
        app->mWidgetManager->MouseMove(640, 200);
        for (int i = 0; i < 60 && holder()->holder_state() != kr::A3DInventoryHolder::closed; ++i)
            play(1);
        ASSERT_EQ(holder()->holder_state(), kr::A3DInventoryHolder::closed);
    };
    ASSERT_NO_FATAL_FAILURE(close_the_drawer());
    ASSERT_TRUE(click_on("strongbox"));
    auto lock = [&] {
        return std::dynamic_pointer_cast<kr::InventoryItemLockMiniGameSceneObject>(scene()->mini_game());
    };
    ASSERT_TRUE(lock()) << "the box shows its lock";
    for (int i = 0; i < 60 && (!lock()->ready() || lock()->has_control_renderable()); ++i)
        play(1);

    ASSERT_NO_FATAL_FAILURE(save_and_exit());
    ASSERT_NO_FATAL_FAILURE(continue_in("cellar"));
    play(20);
    ASSERT_TRUE(lock()) << "the lock open again";
    for (int i = 0; i < 60 && (!lock()->ready() || lock()->has_control_renderable()); ++i)
        play(1);
    ASSERT_TRUE(lock()->ready());

    // Each item taken from its slot of the drawer opened over the lock, and put in its socket.
    auto put = [&](const std::string& name, const Point& socket) {
        for (int y = 767; y > 400 && holder()->holder_state() == kr::A3DInventoryHolder::closed; y -= 8) {
            app->mWidgetManager->MouseMove(640, y);
            play(1);
        }
        for (int i = 0; i < 60 && holder()->holder_state() != kr::A3DInventoryHolder::open; ++i)
            play(1);
        ASSERT_EQ(holder()->holder_state(), kr::A3DInventoryHolder::open);
        auto* row = dynamic_cast<kr::Ferrowick3InventoryControl*>(holder()->panel().get());
        ASSERT_TRUE(row && row->prev_button() && row->next_button());
        int index = -1;
        for (unsigned i = 0; i < inventory()->slots_count(); ++i)
            if (inventory()->slot_item(i).lock()->item_name().str() == name)
                index = int(i);
        ASSERT_GE(index, 0) << name << " in the inventory";
        for (int i = 0; i < 4 && index < inventory()->first_visible(); ++i)
            click(middle(*row->prev_button()));
        for (int i = 0; i < 4 && index > inventory()->first_visible() + 1; ++i)
            click(middle(*row->next_button()));
        const auto& panel = *holder()->panel();
        const Point origin = panel.absolute_position();
        const int shown = index - inventory()->first_visible();
        const Point at = panel.panel_slot_position(shown);
        const auto size = panel.panel_slot_dimensions(shown);
        click({origin.x() + at.x() + size.width() / 2, origin.y() + at.y() + size.height() / 2});
        ASSERT_TRUE(handler()->item_in_hand()) << name << "'s slot takes the click over the lock";
        EXPECT_EQ(handler()->item_in_hand()->item_name().str(), name);
        click(socket);
        play(2);
        EXPECT_TRUE(lock()->saveable_data()->placed.count(name)) << name << " in its socket";
        EXPECT_FALSE(handler()->item_in_hand());
        app->mWidgetManager->MouseMove(640, 200);
        for (int i = 0; i < 60 && holder()->holder_state() != kr::A3DInventoryHolder::closed; ++i)
            play(1);
    };
    ASSERT_NO_FATAL_FAILURE(put("gear", {715, 420}));
    ASSERT_NO_FATAL_FAILURE(put("medal", {565, 420}));
    EXPECT_TRUE(lock()->completed());
    for (int i = 0; i < 120 && scene()->mini_game(); ++i)
        play(1);
    EXPECT_FALSE(scene()->mini_game()) << "the box opened";
    EXPECT_TRUE(scene()->has_mark("box_opened").value_or(false));
}

} // namespace
