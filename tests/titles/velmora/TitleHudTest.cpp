// The other panels of the demo's interface as the program plays them on the built packages,
// through the window: in the hall a click on the ring opens its fan and a click on the coin flies
// it into its circle, where it turns from grey to colour (tests/data/golden/hud_circles_hall.png:
// the open fan with its shadows, the coin coloured, the feather grey); the task "open_chest" leaves
// the task list once the chest is open; the item task shows the key and the medal and drops each
// when it is taken; "draw_deep_level_map" lays its boxes over the hall
// (deep_level_map_hall.png). In the attic the contour cells show their silhouettes and a clicked
// object flies into its cell (hud_contours_attic.png); the vase's note tells the computer's code,
// and the pad (hud_password_pad_attic.png: its keys, a wrong code typed on its display) takes that
// code: its block completes, the computer is unlocked, its close-up closes and the trapdoor opens.
#include "titles/velmora/TitleInGameFixture.h"

#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/CirclesControl.h"
#include "game/engine/objects/CirclesSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/FindableItems.h"
#include "game/engine/objects/NecessaryObjectsByContourSceneObject.h"
#include "game/engine/objects/PasswordHolderSceneObject.h"
#include "game/engine/support/DeepLevelMapControl.h"
#include "game/engine/support/SceneExitRectsHolder.h"
#include "game/engine/support/ZoomObjectsManager.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/StartupHooks.h"
#include "game/play/hud/InventoryItemTaskControl.h"
#include "game/play/hud/InventoryItemTaskGameObject.h"
#include "game/play/hud/NecessaryObjectsByContourPanel.h"
#include "game/play/hud/QuestPasswordPad.h"
#include "game/play/hud/TasksGameObject.h"
#include "game/play/journal/SceneTasksGameObject.h"
#include "game/scripting/ScriptHost.h"

#include "sexy/WidgetManager.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/PushButtons.h"
#include "tovak/popcap/gui/Spot.h"

#include "support/GoldenPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace kr = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;
namespace ids = tovak::popcap_game::ids;

class TitleHud : public titletest::TitleInGamePlay {
protected:
    void SetUp() override
    {
        TitleInGamePlay::SetUp();
        if (HasFatalFailure())
            return;
        // The scenes' scripts, as the program's start-up loads them.
        kr::make_script_state();
        ASSERT_TRUE(kr::run_first_script());
    }
    void TearDown() override
    {
        TitleInGamePlay::TearDown();
        game.reset(); // its scripts go before the state they live in
        tasks.reset();
        tovak::popcap_game::close_script_state();
    }

    // Starts at the hall, with a tasks object (the engine's game makes none).
    bool start()
    {
        std::shared_ptr<logic::BaseGame> started =
            tovak::popcap_game::velmora::start_demo_game(*system, "kr_engine", nullptr, [this](logic::BaseGame& made) {
                tasks = std::make_shared<kr::TasksGameObject>();
                made.add_game_object(tasks);
            });
        game = std::dynamic_pointer_cast<kr::Ferrowick3Game>(started);
        if (!game)
            return false;
        frames(40);
        return settled_in("hall");
    }
    // A point of the window where the scene's hit test finds the object, above the bottom bar: the
    // middle one of those points in the order of the scan.
    std::optional<Point> point_of(const std::string& name) const override
    {
        const auto object = kr::find_scene_object<kr::MaterialSceneObject>(*scene(), name);
        if (!object || !object->renderable())
            return std::nullopt;
        const auto at = object->renderable()->int_position();
        const auto size = object->renderable()->dimensions();
        std::vector<Point> hits;
        for (int y = 0; y < size.height(); y += 2)
            for (int x = 0; x < size.width(); x += 2)
                if (const Point p{at.x() + x, at.y() + y};
                    p.x() >= 0 && p.y() >= 0 && p.x() < width && p.y() < bar_top &&
                    kr::KestrelRoadSceneInputHandler::hit_test(*scene(), p, nullptr, false) == object)
                    hits.push_back(p);
        if (hits.empty())
            return TitleInGamePlay::point_of(name); // in an open container's close-up
        return hits[hits.size() / 2];
    }
    std::shared_ptr<kr::InventoryItemTaskGameObject> item_task() const
    {
        return kr::find_game_object<kr::InventoryItemTaskGameObject>(*game);
    }
    std::vector<std::string> wanted_items() const
    {
        std::vector<std::string> names;
        const auto task = item_task();
        for (unsigned i = 0; task && i < task->item_task_size(); ++i)
            if (!task->entry_collected(i))
                names.push_back(task->entry_name(i));
        return names;
    }

    // Into the attic, its puzzle won at the trunk's lid and its lamp lit.
    bool go_to_the_attic()
    {
        if (!change_scene_to(*game, "attic") || !click_on("trunk_lid"))
            return false;
        frames(160); // the lamp fades in while the input is locked
        return true;
    }
    // The first control of the kind among the window's widgets.
    template <class T>
    T* find_control() const
    {
        std::vector<Sexy::Widget*> widgets(app->mWidgetManager->mWidgets.begin(), app->mWidgetManager->mWidgets.end());
        for (size_t i = 0; i < widgets.size(); ++i) {
            if (auto* found = dynamic_cast<T*>(tovak::popcap::Control::control_of_widget(widgets[i])))
                return found;
            widgets.insert(widgets.end(), widgets[i]->mWidgets.begin(), widgets[i]->mWidgets.end());
        }
        return nullptr;
    }
    void click_middle(const tovak::popcap::Control& control)
    {
        const Point at = control.absolute_position();
        click({at.x() + control.dimensions().width() / 2, at.y() + control.dimensions().height() / 2});
    }
    bool global_mark(const std::string& name) const { return game->has_global_mark(name); }

    std::shared_ptr<kr::TasksGameObject> tasks;
};

TEST_F(TitleHud, TheRingOpensItsFanAndTheCoinFliesIntoItsCircleInColour)
{
    ASSERT_TRUE(start());
    const auto ring = kr::find_scene_object<kr::CirclesSceneObject>(*scene(), "ring");
    ASSERT_TRUE(ring && ring->control());
    ASSERT_TRUE(click_on("ring"));
    for (int i = 0; i < 120 && ring->control()->state() != kr::CirclesControl::opened; ++i)
        frames(1);
    ASSERT_EQ(ring->control()->state(), kr::CirclesControl::opened);

    ASSERT_TRUE(click_on("coin"));
    EXPECT_EQ(ring->flying_items().size(), 1u);
    for (int i = 0; i < 200 && !ring->flying_items().empty(); ++i)
        frames(1);
    EXPECT_TRUE(ring->flying_items().empty());
    EXPECT_TRUE(ring->taken_item("coin"));
    EXPECT_FALSE(ring->taken_item("feather"));
    EXPECT_EQ(ring->control()->state(), kr::CirclesControl::opened);
    app->mWidgetManager->MouseMove(512, 400); // the pointer away from the circles
    frames(2);
    std::vector<uint32_t> shown = picture();
    testsupport::expect_matches_reference(shown, width, height, "hud_circles_hall");
}

TEST_F(TitleHud, TheChestTaskLeavesTheListWhenTheChestOpensAndTheItemTaskDropsWhatIsTaken)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(tasks);
    EXPECT_TRUE(tasks->is_task_active("open_chest"));
    const auto task = item_task();
    ASSERT_TRUE(task && task->control());
    EXPECT_FALSE(task->interface_off());
    EXPECT_EQ(wanted_items(), (std::vector<std::string>{"key", "medal"}));

    ASSERT_TRUE(click_on("chest"));
    frames(8);
    const auto chest = kr::find_scene_object<kr::ContainerSceneObject>(*scene(), "chest");
    ASSERT_TRUE(chest && chest->is_open());
    EXPECT_FALSE(tasks->is_task_active("open_chest"));
    EXPECT_TRUE(tasks->is_task_complete("open_chest"));

    // The opened chest is the hall's scene task for the map until both its things are taken.
    const auto scene_tasks = kr::find_game_object<kr::SceneTasksGameObject>(*game);
    ASSERT_TRUE(scene_tasks);
    std::list<std::string> open;
    scene_tasks->collect_open_tasks("hall", open);
    EXPECT_EQ(open, std::list<std::string>{"hall_container_chest"});

    ASSERT_TRUE(click_on("medal"));
    frames(60);
    EXPECT_EQ(wanted_items(), std::vector<std::string>{"key"});
    scene_tasks->collect_open_tasks("hall", open);
    EXPECT_EQ(open, std::list<std::string>{"hall_container_chest"}) << "the key is still in it";
    ASSERT_TRUE(click_on("key"));
    frames(60);
    EXPECT_TRUE(wanted_items().empty());
    scene_tasks->collect_open_tasks("hall", open);
    EXPECT_TRUE(open.empty()) << "the chest emptied, though still in view";
}

TEST_F(TitleHud, TheDeepLevelMapLaysItsBoxesOverTheHall)
{
    ASSERT_TRUE(start());
    system->game_session()->actions_dispatcher().dispatch(logic::BaseAction(ids::draw_deep_level_map));
    frames(1);
    app->mWidgetManager->MouseMove(300, 450); // over the housekeeper, the hall and its light
    frames(2);
    std::vector<uint32_t> shown = picture();
    testsupport::expect_matches_reference(shown, width, height, "deep_level_map_hall");
    system->game_session()->actions_dispatcher().dispatch(logic::BaseAction(ids::draw_deep_level_map));
    frames(1);
}

TEST_F(TitleHud, TheAtticsContourCellsShowSilhouettesAClickedObjectFliesIntoItsCellAndTakesItAway)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(go_to_the_attic());
    const auto list = kr::find_first_scene_object<kr::NecessaryObjectsByContourSceneObject>(*scene());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->shown_objects_count(), 2u);
    auto* panel = dynamic_cast<kr::NecessaryObjectsByContourPanel*>(list->control().get());
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->cells_count(), 2u);
    const auto candlestick = kr::find_scene_object<kr::ItemByContourSceneObject>(*scene(), "candlestick");
    ASSERT_TRUE(candlestick);
    const int cell = panel->index_of(candlestick.get());
    ASSERT_GE(cell, 0);

    ASSERT_TRUE(click_on("candlestick"));
    frames(12); // on its way into its cell
    EXPECT_TRUE(list->lists_object(candlestick.get()));
    std::vector<uint32_t> shown = picture();
    testsupport::expect_matches_reference(shown, width, height, "hud_contours_attic");
    for (int i = 0; i < 200 && list->lists_object(candlestick.get()); ++i)
        frames(1);
    EXPECT_FALSE(list->lists_object(candlestick.get()));
    EXPECT_FALSE(candlestick->is_visible());

    // The book found too, the panel draws nothing: a found object's cell goes with it, and no empty
    // plate stays.
    const auto book = kr::find_scene_object<kr::ItemByContourSceneObject>(*scene(), "book");
    ASSERT_TRUE(book);
    ASSERT_TRUE(click_on("book"));
    for (int i = 0; i < 200 && list->lists_object(book.get()); ++i)
        frames(1);
    EXPECT_FALSE(list->lists_object(book.get()));
    frames(2);
    const std::vector<uint32_t> with_panel = picture();
    panel->set_visible(false);
    frames(1);
    const std::vector<uint32_t> without_panel = picture();
    panel->set_visible(true);
    const tovak::math::Point2<int> at = panel->absolute_position();
    const tovak::math::Dimensions2<int> size = panel->dimensions();
    ASSERT_GT(size.width() * size.height(), 0);
    int drawn = 0;
    for (int y = std::max(0, at.y()); y < std::min(height, at.y() + size.height()); ++y)
        for (int x = std::max(0, at.x()); x < std::min(width, at.x() + size.width()); ++x)
            drawn += with_panel[size_t(y) * width + x] != without_panel[size_t(y) * width + x];
    EXPECT_EQ(drawn, 0) << "pixels the emptied panel still draws";
}

TEST_F(TitleHud, TheVasesNoteTellsTheCodeThePadTakesAndTheTrapdoorOpens)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(go_to_the_attic());
    // The new attic keeps the code its level data gives; the note in the vase tells it.
    const auto holder = kr::find_password_holder(*scene());
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->password(), "2718");
    EXPECT_FALSE(scene()->exit_rects().is_exit_enabled("to_cellar")) << "the trapdoor waits for the computer";
    // The vase stands beyond this 4:3 window's right edge: its note's close-up opened as its click
    // opens it.
    tovak::popcap_game::NamedProperties zoom{tovak::BasicStrDup("zoom_object")};
    zoom.set_text(tovak::BasicStrDup("object"), "vase_note");
    system->game_session()->actions_dispatcher().dispatch(logic::CustomActionEvent(zoom));
    frames(4);
    auto* note = find_control<kr::ImageWithTextControl>();
    ASSERT_TRUE(note);
    EXPECT_EQ(note->caption().text(), L"CODE 2718");
    ASSERT_TRUE(click_on("computer"));
    frames(4);
    auto* pad = find_control<kr::EnterQuestPasswordControl>();
    ASSERT_TRUE(pad);
    EXPECT_TRUE(pad->background());
    EXPECT_EQ(scene()->skipable_blocks().current_block_name(), "computer_pad") << "skipped once it is charged";
    std::vector<tovak::popcap::ImagePushButton*> digits(10, nullptr);
    int digit = 0;
    for (const auto& button : pad->digit_buttons())
        digits[size_t(digit++)] = button.first.get();
    ASSERT_EQ(digit, 10);

    // A wrong code shows the incorrect message; the next key clears it and starts a new entry.
    for (int d : {2, 7, 1, 9})
        click_middle(*digits[size_t(d)]);
    EXPECT_EQ(pad->field_text(), L"2719");
    std::vector<uint32_t> shown = picture(); // the pad over the attic, "2719" on its display
    testsupport::expect_matches_reference(shown, width, height, "hud_password_pad_attic");
    click_middle(*pad->submit_button().first);
    ASSERT_TRUE(pad->incorrect_message());
    EXPECT_FALSE(global_mark("computer_unlocked"));

    // The note's code: the block completes, the computer is unlocked and the trapdoor opens; a
    // second later the close-ups are gone.
    for (int d : {2, 7, 1, 8})
        click_middle(*digits[size_t(d)]);
    EXPECT_FALSE(pad->incorrect_message());
    EXPECT_EQ(pad->field_text(), L"2718") << "no digit lost to the cross";
    click_middle(*pad->submit_button().first);
    frames(2);
    EXPECT_TRUE(pad->done_message());
    EXPECT_TRUE(global_mark("computer_unlocked"));
    EXPECT_TRUE(scene()->skipable_blocks().current_block_name().empty());
    EXPECT_TRUE(scene()->exit_rects().is_exit_enabled("to_cellar"));
    for (int i = 0; i < 120 && !scene()->zoom_objects().all_closed(); ++i)
        frames(1);
    EXPECT_TRUE(scene()->zoom_objects().all_closed());
    EXPECT_FALSE(find_control<kr::EnterQuestPasswordControl>());
}

} // namespace
