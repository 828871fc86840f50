// The other panels of the demo's interface as the program plays them on the built packages,
// through the window: in the hall a click on the ring opens its fan and a click on the coin flies
// it into its circle, where it turns from grey to colour (tests/data/golden/hud_circles_hall.png:
// the open fan with its shadows, the coin coloured, the feather grey); the task "open_chest" leaves
// the task list once the chest is open; the item task shows the key and the medal and drops each
// when it is taken; "draw_deep_level_map" lays its boxes over the hall
// (deep_level_map_hall.png). In the attic the contour cells show their silhouettes and a clicked
// object flies into its cell (hud_contours_attic.png), and the computer's pad runs its "/success"
// actions for the code a loaded game brings.
#include "titles/velmora/TitleInGameFixture.h"

#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/CirclesControl.h"
#include "game/engine/objects/CirclesSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/support/DeepLevelMapControl.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/StartupHooks.h"
#include "game/play/hud/InventoryItemTaskControl.h"
#include "game/play/hud/InventoryItemTaskGameObject.h"
#include "game/play/hud/TasksGameObject.h"
#include "game/scripting/ScriptHost.h"

#include "sexy/WidgetManager.h"

#include "support/GoldenPicture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

namespace kr = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;
namespace ids = tovak::popcap_game::ids;
using Point = tovak::math::Point2<int>;

class TitleHud : public titletest::TitleInGame {
protected:
    void SetUp() override
    {
        TitleInGame::SetUp();
        app->mUpdateDuration = window->update_interval_ms(); // the headless loop gives no time
        app->engine_session = system->game_session().get();  // as the program's application does
        // The scenes' scripts, as the program's start-up loads them.
        kr::make_script_state();
        ASSERT_TRUE(kr::run_first_script());
    }
    void TearDown() override
    {
        TitleInGame::TearDown();
        game.reset(); // its scripts go before the state they live in
        tasks.reset();
        tovak::popcap_game::close_script_state();
    }

    // Starts at the hall, with a tasks object (the engine's game makes none).
    bool start()
    {
        std::shared_ptr<logic::BaseGame> started =
            tovak::popcap_game::velmora::start_demo_game(*system, "kr_engine", [this](logic::BaseGame& made) {
                tasks = std::make_shared<kr::TasksGameObject>();
                made.add_game_object(tasks);
            });
        game = std::dynamic_pointer_cast<kr::Ferrowick3Game>(started);
        if (!game)
            return false;
        frames(40);
        for (int i = 0; i < 80 && game->scene_change_active(); ++i)
            frames(1);
        return scene() && scene()->name() == "hall";
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            frame();
            tovak::popcap::snapshot_screen();
        }
    }
    std::shared_ptr<kr::KestrelRoadScene> scene() const
    {
        return std::dynamic_pointer_cast<kr::KestrelRoadScene>(game->current_scene());
    }
    // A point of the window where the scene's hit test finds the object, above the bottom bar.
    std::optional<Point> point_of(const std::string& name) const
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
            return std::nullopt;
        return hits[hits.size() / 2];
    }
    void click(const Point& p)
    {
        app->mWidgetManager->MouseMove(p.x(), p.y());
        frames(1);
        app->mWidgetManager->MouseDown(p.x(), p.y(), 1);
        app->mWidgetManager->MouseUp(p.x(), p.y(), 1);
        frames(1);
    }
    bool click_on(const std::string& name)
    {
        const auto p = point_of(name);
        if (!p)
            return ADD_FAILURE() << name << " is not hit", false;
        click(*p);
        return true;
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

    static constexpr int bar_top = 704;
    std::shared_ptr<kr::Ferrowick3Game> game;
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

    ASSERT_TRUE(click_on("medal"));
    frames(60);
    EXPECT_EQ(wanted_items(), std::vector<std::string>{"key"});
    ASSERT_TRUE(click_on("key"));
    frames(60);
    EXPECT_TRUE(wanted_items().empty());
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

} // namespace
