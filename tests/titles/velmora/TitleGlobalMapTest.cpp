// The demo's global map in the running title on the built packages, at the program's wide window
// of 1280 by 768: after the attic's puzzle the map button opens the manor's map with the attic's
// marker current, the hall's visited (with the hall's drawing) and the cellar's unvisited; resting
// on the hall's marker shows its name (tests/data/golden/global_map_manor.png); a click walks to the
// hall by the attic's stairs (the hall's visit actions run), the scene changes to the hall and the
// map closes.
#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/core/scene/SceneLookups.h"
#include "game/engine/scripting/LuaSceneMiniGameWrapper.h"
#include "game/engine/support/GlobalMapResources.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/logic/StartupHooks.h"
#include "game/play/journal/GlobalMapControl.h"
#include "game/play/journal/GlobalMapGameObject.h"
#include "game/play/journal/GlobalMapWalk.h"
#include "game/play/journal/SceneTasksGameObject.h"
#include "game/scripting/ScriptHost.h"
#include "support/GoldenPicture.h"
#include "titles/velmora/DemoScenes.h"
#include "titles/velmora/TitleInGameFixture.h"

#include "sexy/WidgetManager.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace {

namespace kr = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;
using Map = kr::GlobalMapControl;

class TitleGlobalMap : public titletest::TitleInGame {
protected:
    TitleGlobalMap() : TitleInGame(1280, 768, true) {}
    void SetUp() override
    {
        kr::make_script_state();
        TitleInGame::SetUp();
        app->mUpdateDuration = window->update_interval_ms();
        app->engine_session = system->game_session().get(); // the actions' current game, as the program has it
    }
    void TearDown() override
    {
        map.reset();
        game = nullptr;
        started.reset(); // the game's scripts go before the script state
        TitleInGame::TearDown();
        tovak::popcap_game::close_script_state();
    }
    void move(int x, int y)
    {
        app->mWidgetManager->MouseMove(x, y);
        frame();
    }
    void click(int x, int y)
    {
        app->mWidgetManager->MouseMove(x, y);
        frame();
        app->mWidgetManager->MouseDown(x, y, 1);
        app->mWidgetManager->MouseUp(x, y, 1);
        frame();
    }
    bool in(const std::string& scene) const
    {
        return game && game->current_scene() && game->current_scene()->name() == scene;
    }
    // A new main game in the hall, and its map object.
    void start_in_the_hall_of_the_main_game()
    {
        ASSERT_TRUE(kr::run_first_script());
        ASSERT_TRUE(start_at_the_hall(started, "main"));
        game = dynamic_cast<kr::Ferrowick3Game*>(started.get());
        ASSERT_TRUE(game && in("hall"));
        map = kr::find_game_object<kr::GlobalMapGameObject>(*game);
    }
    // The map button (228, 736) opens the map; its opening effect runs out.
    void open_the_map()
    {
        click(228, 736);
        ASSERT_TRUE(map->is_map_open());
        for (int i = 0; i < 16 && map->open_close_effect(); ++i)
            frame();
        ASSERT_TRUE(map->map_control());
    }
    // Up to the attic as its way from the hall does, and on until it has settled.
    void go_to_the_attic() { change_scene_to(*game, "attic"); }

    std::shared_ptr<logic::BaseGame> started;
    kr::Ferrowick3Game* game = nullptr;
    std::shared_ptr<kr::GlobalMapGameObject> map;
};

} // namespace

// At the hall's first visit the map button opens the map with the hall's marker as the current
// scene (the legend's "you are here"), its drawing beside it, the attic's marker unvisited above
// (tests/data/golden/global_map_hall_first_visit.png).
TEST_F(TitleGlobalMap, AtTheHallsFirstVisitTheMapShowsTheHallAsWhereThePlayerIs)
{
    start_in_the_hall_of_the_main_game();
    ASSERT_TRUE(game && map);
    frames(4);

    ASSERT_NO_FATAL_FAILURE(open_the_map());
    Map& control = *map->map_control();
    EXPECT_EQ(control.map_scene(), "hall");
    EXPECT_EQ(control.chapter(), "manor");
    const Map::Layer* hall = control.find_layer("hall");
    const Map::Layer* attic = control.find_layer("attic");
    ASSERT_TRUE(hall);
    EXPECT_EQ(hall->kind, Map::visited_scene);
    ASSERT_TRUE(hall->image) << "the current scene's marker";
    ASSERT_TRUE(control.find_layer("hall_deco")) << "the hall's drawing";
    ASSERT_TRUE(attic);
    EXPECT_EQ(attic->kind, Map::unvisited_scene);
    EXPECT_NE(attic->image, hall->image);
    frames(2);
    std::vector<uint32_t> shown = picture();
    testsupport::expect_matches_reference(shown, width, height, "global_map_hall_first_visit");
}

TEST_F(TitleGlobalMap, AfterTheAtticsPuzzleTheMapShowsTheManorAndWalksBackToTheHall)
{
    ASSERT_TRUE(kr::run_first_script());
    ASSERT_TRUE(start_at_the_hall(started));
    game = dynamic_cast<kr::Ferrowick3Game*>(started.get());
    ASSERT_TRUE(game && in("hall"));
    map = kr::find_game_object<kr::GlobalMapGameObject>(*game);
    ASSERT_TRUE(map);

    // The hall's chest opened: the hall holds a task the language file has no text for.
    game->session()->actions_dispatcher().dispatch(
        tovak::popcap_game::logic::TextEvent(tovak::popcap_game::ids::container_opened, "chest"));

    // The attic, and its puzzle won at the trunk's clasp (876, 452; 28 by 24); the lamp fades in.
    go_to_the_attic();
    ASSERT_TRUE(in("attic"));
    click(890, 464);
    for (int i = 0; i < 40 && !game->has_global_mark("attic_puzzle_done"); ++i)
        frame();
    ASSERT_TRUE(game->has_global_mark("attic_puzzle_done"));
    frames(4);

    // The map's button (204, 712; 48 by 48) opens the map; it shows once its opening has played.
    ASSERT_NO_FATAL_FAILURE(open_the_map());
    Map& control = *map->map_control();
    EXPECT_TRUE(control.is_visible());
    EXPECT_EQ(control.map_scene(), "attic");
    EXPECT_EQ(control.chapter(), "manor");
    const Map::Layer* attic = control.find_layer("attic");
    const Map::Layer* hall = control.find_layer("hall");
    const Map::Layer* cellar = control.find_layer("cellar");
    ASSERT_TRUE(attic && hall && cellar);
    EXPECT_EQ(attic->kind, Map::visited_scene);
    EXPECT_EQ(hall->kind, Map::visited_scene);
    EXPECT_EQ(cellar->kind, Map::unvisited_scene);
    EXPECT_NE(attic->image, hall->image) << "the current scene's marker";
    ASSERT_TRUE(control.find_layer("hall_deco")) << "the hall's drawing, the hall being visited";
    EXPECT_TRUE(control.find_layer("hall_deco")->image);

    // A task without a text adds no line: the hall's tooltip is its name alone, as the cellar's is.
    const std::shared_ptr<Sexy::Image> hall_tooltip = control.make_tooltip("hall", true);
    const std::shared_ptr<Sexy::Image> cellar_tooltip = control.make_tooltip("cellar", true);
    ASSERT_TRUE(hall_tooltip && cellar_tooltip);
    EXPECT_EQ(hall_tooltip->GetHeight(), cellar_tooltip->GetHeight());

    // Resting on the hall's marker (608, 290; 64 by 64) shows its name above the pointer.
    move(640, 330);
    EXPECT_EQ(control.hovered_scene(), "hall");
    ASSERT_TRUE(control.tooltip_image());
    frames(2);
    std::vector<uint32_t> shown = picture();
    testsupport::expect_matches_reference(shown, width, height, "global_map_manor");

    // A click walks to the hall by the attic's stairs, the hall's visit actions run on the way.
    const int entries = game->counter("hall_entries");
    click(640, 330);
    ASSERT_TRUE(map->map_control());
    EXPECT_EQ(game->counter("hall_entries"), entries + 1) << "the hall's \"on_visit\", run by the walk";
    ASSERT_TRUE(control.walking());
    EXPECT_EQ(control.walk_target(), "hall");
    // The zoom into the hall's marker, then the change of scene; the map closes there.
    for (int i = 0; i < 80 && (map->is_map_open() || !in("hall")); ++i)
        frame();
    EXPECT_TRUE(in("hall"));
    EXPECT_EQ(game->counter("hall_entries"), entries + 2) << "and again as the hall is entered";
    EXPECT_FALSE(map->is_map_open());
    EXPECT_FALSE(map->map_control());
    auto* scene = dynamic_cast<kr::KestrelRoadScene*>(game->current_scene().get());
    ASSERT_TRUE(scene);
    const auto handler = kr::scene_input_handler(*scene);
    ASSERT_TRUE(handler);
    frames(8);
    EXPECT_TRUE(handler->input_enabled()) << "the map's lock is gone";
}

// Once the player has been everywhere, the map opened from any scene of the main scenario shows
// every visited place of its chapter with its mark, the one it is opened from as "you are here":
// the cellar included (tests/data/golden/global_map_from_the_cellar.png).
TEST_F(TitleGlobalMap, FromEverySceneTheMapMarksEveryVisitedPlace)
{
    start_in_the_hall_of_the_main_game();
    ASSERT_TRUE(game && map);
    const std::shared_ptr<kr::GlobalMapResourcesParser> places = kr::GlobalMapResourcesParser::instance("main");
    ASSERT_TRUE(places);

    std::vector<std::string> scenes;
    for (const titletest::DemoScene& scene : titletest::demo_scenes())
        if (scene.level_set == "main")
            scenes.push_back(scene.name);
    ASSERT_GE(scenes.size(), 3u);
    for (const std::string& scene : scenes)
        ASSERT_TRUE(change_scene_to(*game, scene)) << scene;

    int mapped = 0;
    for (const std::string& from : scenes) {
        SCOPED_TRACE("the map opened from " + from);
        ASSERT_TRUE(change_scene_to(*game, from));
        map->open_map();
        ASSERT_TRUE(map->is_map_open());
        for (int i = 0; i < 16 && map->open_close_effect(); ++i)
            frame();
        ASSERT_TRUE(map->map_control());
        Map& control = *map->map_control();
        for (const std::string& visited : scenes) {
            std::string chapter;
            if (!places->chapter_of(visited, chapter) || chapter != control.chapter())
                continue;
            ++mapped;
            const Map::Layer* mark = control.find_layer(visited);
            ASSERT_TRUE(mark) << visited << " has no mark";
            EXPECT_EQ(mark->kind, Map::visited_scene) << visited;
            ASSERT_TRUE(mark->image) << visited;
        }
        if (from == "cellar") {
            EXPECT_EQ(control.map_scene(), "cellar");
            ASSERT_TRUE(control.find_layer("hall_deco")) << "the hall's drawing";
            EXPECT_NE(control.find_layer("cellar")->image, control.find_layer("hall")->image)
                << "you are here, in the cellar";
            EXPECT_EQ(control.find_layer("attic")->image, control.find_layer("hall")->image);
            frames(2);
            std::vector<uint32_t> shown = picture();
            testsupport::expect_matches_reference(shown, width, height, "global_map_from_the_cellar");
        }
        control.request_close();
        for (int i = 0; i < 40 && map->is_map_open(); ++i)
            frame();
        ASSERT_FALSE(map->is_map_open());
    }
    EXPECT_GE(mapped, 3 * 3) << "the hall, the attic and the cellar, from each of them at least";
}

// A scene task without a text of its own (the opened chest's, say) is no line of the tooltip: the
// skin answers its whole key, which a player must never read.
TEST_F(TitleGlobalMap, TheTooltipListsNoTaskThatHasNoText)
{
    start_in_the_hall_of_the_main_game();
    ASSERT_TRUE(game && map);
    const auto tasks = kr::find_game_object<kr::SceneTasksGameObject>(*game);
    ASSERT_TRUE(tasks);
    tasks->add_scene_task("hall", "hall_back", "hall_container_chest", "", "");
    std::list<std::string> open;
    tasks->collect_open_tasks("hall", open);
    ASSERT_EQ(open, std::list<std::string>{"hall_container_chest"});
    frames(4);

    ASSERT_NO_FATAL_FAILURE(open_the_map());
    EXPECT_EQ(map->map_control()->scene_task_texts("hall"), std::vector<std::string>{});
}

// Once the hall's door is unlocked the attic can be reached before it is visited: the map draws it
// with the walkable picture (the tick with the work-left mark), so the legend names the tick for
// what it marks, a place the map can take the player to, and not a visit
// (tests/data/golden/global_map_attic_reachable.png).
TEST_F(TitleGlobalMap, AReachableSceneNotYetVisitedIsShownAsReachable)
{
    start_in_the_hall_of_the_main_game();
    ASSERT_TRUE(game && map);
    tovak::popcap_game::NamedProperties unlock{tovak::BasicStrDup("set_mark")};
    unlock.set_text(tovak::BasicStrDup("name"), "door_unlocked");
    system->game_session()->actions_dispatcher().dispatch(logic::CustomActionEvent(unlock));
    frames(4);

    ASSERT_NO_FATAL_FAILURE(open_the_map());
    Map& control = *map->map_control();
    const Map::Layer* attic = control.find_layer("attic");
    ASSERT_TRUE(attic);
    EXPECT_EQ(attic->kind, Map::unvisited_scene);
    EXPECT_TRUE(control.is_walkable("attic"));
    EXPECT_EQ(game->held_scene("attic"), nullptr) << "never entered";
    frames(2);
    std::vector<uint32_t> shown = picture();
    testsupport::expect_matches_reference(shown, width, height, "global_map_attic_reachable");
}

namespace {

// Once its ways are open, the map's walk reaches every visited place of the main game from every
// other: the cellar, once a dead end entered by the trapdoor, is left by the ladder up to it. (The
// walk itself waits while a scene's list of things to find is in use; that is the map's click's.)
TEST_F(TitleGlobalMap, FromEverySceneTheWalkReachesEveryOtherVisitedPlace)
{
    start_in_the_hall_of_the_main_game();
    ASSERT_TRUE(game && map);
    const std::shared_ptr<kr::GlobalMapResourcesParser> places = kr::GlobalMapResourcesParser::instance("main");
    ASSERT_TRUE(places);
    std::vector<std::string> scenes;
    for (const titletest::DemoScene& scene : titletest::demo_scenes()) {
        std::string chapter;
        if (scene.level_set == "main" && places->chapter_of(scene.name, chapter))
            scenes.push_back(scene.name);
    }
    ASSERT_GE(scenes.size(), 3u);
    // The hall's door unlocked, the attic's lamp lit and its trapdoor open: the ways the story opens.
    for (const auto& [type, mark] : {std::pair<std::string, std::string>{"set_mark", "door_unlocked"},
                                     {"set_global_mark", "lamp_lit"},
                                     {"set_global_mark", "computer_unlocked"}}) {
        tovak::popcap_game::NamedProperties open{tovak::BasicStrDup(type)};
        open.set_text(tovak::BasicStrDup("name"), mark);
        system->game_session()->actions_dispatcher().dispatch(logic::CustomActionEvent(open));
    }
    for (const std::string& scene : scenes)
        ASSERT_TRUE(change_scene_to(*game, scene)) << scene;
    ASSERT_TRUE(game->has_global_mark("computer_unlocked"));

    const std::unique_ptr<kr::MapWalkGame> walker = kr::map_walk_game(*game);
    for (const std::string& from : scenes) {
        ASSERT_TRUE(change_scene_to(*game, from));
        for (const std::string& to : scenes)
            if (to != from)
                EXPECT_EQ(kr::walk_to_scene(*walker, to), to) << "from " << from;
    }
}

} // namespace
