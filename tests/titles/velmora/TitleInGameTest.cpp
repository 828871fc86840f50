// The title's screen system on the demo's built packages, headless through the renderer: a new
// demo game started at the hall as the main menu starts one, drawn with the interface panel
// (tests/data/golden/in_game_hall_interface.png); a sliding "hide_interface" half way
// (in_game_interface_sliding.png); Escape, then save and exit, which saves through the session and
// takes the in-game screen off the stack. At the title's own wide window of 1280 by 768 the whole
// hall fills the window with the wide panel along its bottom (in_game_hall_interface_wide.png).
// The cellar, reached from the hall, lists its names to find in the sibling title's grid.
#include "titles/velmora/DemoGameStart.h"
#include "titles/velmora/TitleHarness.h"
#include "titles/velmora/TitleInGameFixture.h"
#include "titles/velmora/VLGameScreen.h"
#include "titles/velmora/VLInterfaceControl.h"
#include "titles/velmora/VLScreenSystem.h"

#include "game/engine/actions/ActionLists.h"
#include "game/engine/base/data/Screen.h"
#include "game/engine/core/EngineStartup.h"
#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/hints/HintRenderables.h"
#include "game/engine/objects/ButtonSceneObject.h"
#include "game/engine/objects/Ferrowick3NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/ObjectHitTests.h"
#include "game/engine/scripting/LuaGameScriptWrapper.h"
#include "game/engine/scripting/LuaRenderableWrappers.h"
#include "game/engine/scripting/LuaSceneMiniGameWrapper.h"
#include "game/engine/scripting/LuaScriptSceneObject.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/GuiApp.h"
#include "game/gui/base/MessageBoxScreen.h"
#include "game/gui/engine/InterfaceEffects.h"
#include "game/gui/menus/GameMenuScreen.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/logic/StartupHooks.h"
#include "game/play/hints/HintGameObject.h"
#include "game/scripting/LuaRectangle.h"
#include "game/scripting/LuaScriptModules.h"
#include "game/scripting/ScriptHost.h"

#include "app/ResourceSetup.h"
#include "app/ScreenCapture.h"
#include "media/RTImage.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceA3d.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "sexy/FileReader.h"
#include "sexy/WidgetManager.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/Input.h"
#include "tovak/popcap/gui/Skin.h"

#include "support/GoldenPicture.h"
#include "support/TestSupport.h"
#include "tests/game/logic/DemoPackages.h"
#include "tests/media/RendererFixture.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace titletest;

namespace kr = tovak::popcap_game::kr_engine;
namespace vl = tovak::popcap_game::velmora;
namespace logic = tovak::popcap_game::logic;
namespace ids = tovak::popcap_game::ids;
using tovak::popcap::PropertyManagerSelecter;

TEST_F(TitleInGame, TheHallIsDrawnWithThePanelItSlidesAwayAndSaveAndExitLeavesTheGame)
{
    std::shared_ptr<logic::BaseGame> started = vl::start_demo_game(*system, "kr_engine");
    ASSERT_TRUE(started);
    auto* game = dynamic_cast<kr::Ferrowick3Game*>(started.get());
    ASSERT_TRUE(game);
    frame();
    ASSERT_EQ(system->screens().size(), 1u);
    auto* screen = dynamic_cast<vl::VLGameScreen*>(system->game_screen().get());
    ASSERT_TRUE(screen);
    EXPECT_EQ(system->screens()[0].get(), screen);
    EXPECT_TRUE(dynamic_cast<vl::VLInterfaceControl*>(screen->interface_control().get()));
    EXPECT_TRUE(system->game_session()->user());

    for (int i = 0; i < 40; ++i)
        frame();
    ASSERT_TRUE(game->current_scene());
    EXPECT_EQ(game->current_scene()->name(), "hall");
    EXPECT_FALSE(screen->is_loading());
    std::vector<uint32_t> shown = picture();
    testsupport::expect_matches_reference(shown, width, height, "in_game_hall_interface");

    // A slide of 1024 pixels a second over 768: after three eighths of a second, half way down.
    tovak::popcap_game::NamedProperties hide{tovak::BasicStrDup("hide_interface")};
    hide.set_text(tovak::BasicStrDup("instantly"), "false");
    game->actions_dispatcher().dispatch(logic::CustomActionEvent(hide));
    for (int i = 0; i < 3; ++i)
        frame();
    tovak::popcap::Control* layer = screen->interface_control()->parent();
    ASSERT_TRUE(layer);
    auto* slide = dynamic_cast<kr::MoveDownShowHideInterfaceEffect*>(layer->visibility_effect().get());
    ASSERT_TRUE(slide);
    EXPECT_EQ(slide->offset(), 384);
    EXPECT_TRUE(layer->is_visible());
    // The demo's panel lies along the bottom edge, so half way down it is below the window.
    std::vector<uint32_t> sliding = picture();
    testsupport::expect_matches_reference(sliding, width, height, "in_game_interface_sliding");
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_FALSE(layer->is_visible());

    // Escape opens the pause menu; save and exit saves the game through the session.
    tovak::popcap::Input input;
    system->dispatch_event(tovak::popcap::KeyPressEvent(input, 27));
    frame();
    ASSERT_TRUE(screen->game_menu());
    std::vector<std::string> fired;
    logic::PacketActionRegistrator listener(&system->game_session()->actions_dispatcher());
    listener.add(ids::exit_to_main_menu, [&](const logic::BaseAction&) { fired.push_back("exit_to_main_menu"); });
    // The demo asks first; yes saves and exits.
    std::shared_ptr<kr::GameMenuScreen> game_menu = screen->game_menu();
    game_menu->choose(kr::GameMenuScreen::to_main_menu);
    ASSERT_TRUE(game_menu->confirmation());
    frame();
    EXPECT_TRUE(fired.empty());
    game_menu->confirmation()->button("yes")->on_click();
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(fired, std::vector<std::string>{"exit_to_main_menu"});
    EXPECT_FALSE(system->game_session()->game());
    EXPECT_TRUE(system->is_empty());
    auto* session = dynamic_cast<kr::KestrelRoadGameSession*>(system->game_session().get());
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->saved_game_exists("kr_engine", session->user()));
}

// The title's own window, 1280 by 768, is wide: the scene is drawn as it is, the whole hall from
// edge to edge, and the panel takes its "_wide" strip, as wide as the window, with the corner
// pictures at the window's bottom corners.
class TitleInGameWide : public TitleInGame {
protected:
    TitleInGameWide() : TitleInGame(1280, 768) {}
};

TEST_F(TitleInGameWide, TheWholeHallFillsTheWindowWithTheWidePanelAlongItsBottom)
{
    ASSERT_TRUE(kr::is_wide_screen());
    std::shared_ptr<logic::BaseGame> started;
    vl::VLGameScreen* screen = start_at_the_hall(started);
    ASSERT_TRUE(screen);
    auto* game = dynamic_cast<kr::Ferrowick3Game*>(started.get());
    ASSERT_TRUE(game && game->current_scene());
    EXPECT_EQ(game->current_scene()->name(), "hall");
    EXPECT_FALSE(screen->is_loading());
    // The game screen covers the window.
    EXPECT_EQ(screen->control().dimensions(), tovak::math::Dimensions2<int>(1280, 768));
    auto* panel = dynamic_cast<vl::VLInterfaceControl*>(screen->interface_control().get());
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->spots().size(), 2u);
    EXPECT_EQ(kr::InterfaceControl::spot_corner(*panel->spots()[1], 1280, 768, {0, 0}),
              tovak::math::Point2<int>(1280 - 48, 768 - 48));
    std::vector<uint32_t> shown = picture();
    testsupport::expect_matches_reference(shown, width, height, "in_game_hall_interface_wide");
}

// The 4:3 shape of the title's window: a screen of 1024 by 768 in the middle of the 1280 by 768
// window, 128 pixels in, the screens laid out for the whole window and shifted by those 128
// pixels. The hall is drawn as it is, so the screen shows the middle of the wide picture, and the
// game screen spans the whole layout, its right corner picture at the screen's right edge.
class TitleInGameFourByThree : public TitleInGame {
protected:
    TitleInGameFourByThree() : TitleInGame(1024, 768) {}
    void shape(TitleApp& app) override { letterbox_four_by_three(app); }
};

TEST_F(TitleInGameFourByThree, TheScreenShowsTheMiddleOfTheHallAsItIsWithThePanelsCornersAtItsEdges)
{
    ASSERT_FALSE(kr::is_wide_screen());
    const kr::ScreenMetrics metrics = kr::screen_metrics();
    EXPECT_EQ(metrics.initial_width, 1280); // the size the scenes are drawn for
    EXPECT_EQ(metrics.window_width, 1280);
    std::shared_ptr<logic::BaseGame> started;
    vl::VLGameScreen* screen = start_at_the_hall(started);
    ASSERT_TRUE(screen);
    auto* game = dynamic_cast<kr::Ferrowick3Game*>(started.get());
    ASSERT_TRUE(game && game->current_scene());
    auto* hall = dynamic_cast<kr::KestrelRoadScene*>(game->current_scene().get());
    ASSERT_TRUE(hall);
    EXPECT_EQ(hall->static_zoom_box(), tovak::math::Box2<float>(0, 0, 1280, 768)); // no zoom
    EXPECT_EQ(screen->control().position(), tovak::math::Point2<int>(-128, 0));
    EXPECT_EQ(screen->control().dimensions(), tovak::math::Dimensions2<int>(1280, 768));

    // Above the panel the screen is the wide picture's middle, pixel for pixel.
    std::vector<uint32_t> shown = picture();
    std::unique_ptr<ImageLib::Image> wide =
        ImageLib::read_png(std::string(VELMORA_TEST_DATA) + "/golden/in_game_hall_interface_wide.png");
    ASSERT_TRUE(wide);
    ASSERT_EQ(wide->mWidth, 1280);
    int differing = 0;
    for (int y = 0; y < 700; ++y)
        for (int x = 0; x < width; ++x)
            differing += shown[size_t(y) * width + x] != (wide->mBits[size_t(y) * 1280 + x + 128] | 0xFF000000u);
    EXPECT_LT(differing, width * 700 / 100) << differing << " pixels differ from the wide hall's middle";
    // The corner pictures at the screen's bottom corners, as at the window's in the wide shape.
    auto corner_matches = [&](int x, int wide_x) {
        int same = 0;
        for (int y = 720; y < 768; ++y)
            for (int i = 0; i < 48; ++i)
                same += shown[size_t(y) * width + x + i] == (wide->mBits[size_t(y) * 1280 + wide_x + i] | 0xFF000000u);
        return same;
    };
    EXPECT_GT(corner_matches(0, 0), 48 * 48 / 4);
    EXPECT_GT(corner_matches(width - 48, 1280 - 48), 48 * 48 / 4);
}

// The demo's scripts on the built packages, as the program runs them: start-up requires every
// module below "lua"; the game's start starts "DemoClock", whose watch is shown in every scene; the
// attic's first visit starts its mini-game "AtticPuzzle", entered on arrival, which a click on the
// trunk's clasp completes; the attic's lamp then fades in over a second under the input lock, and
// the block's stored "on_effect_complete" actions set "attic_puzzle_done"
// (tests/data/golden/attic_puzzle_closing.png: half way through the fade). A save and a load
// through the session keep the clock's count and the hall script's.
class TitleInGameScripts : public TitleInGame {
protected:
    void SetUp() override
    {
        kr::make_script_state();
        TitleInGame::SetUp();
        // The game's frames take the window's eighth of a second (the headless loop gives none).
        app->mUpdateDuration = window->update_interval_ms();
    }
    void TearDown() override
    {
        TitleInGame::TearDown();
        tovak::popcap_game::close_script_state();
    }

public:
    // Changes the scene to the attic and lets it settle.
    void go_to_the_attic(kr::KestrelRoadGame& game) { change_scene_to(game, "attic"); }
};

int lua_int(const luabind::object& script, const char* field)
{
    return script.is_valid() ? luabind::object_cast<int>(script[field]) : -1;
}

float lua_float(const luabind::object& script, const char* field)
{
    return script.is_valid() ? luabind::object_cast<float>(script[field]) : -1;
}

TEST_F(TitleInGameScripts, TheAtticsPuzzleIsWonAtTheTrunkTheLampFadesInAndTheCountsSurviveASave)
{
    // Start-up step 7: every demo module is required, the main file first.
    ASSERT_TRUE(kr::run_first_script());
    const std::vector<std::string>& modules = tovak::popcap_game::LuaScriptModules::instance().modules();
    for (const char* module :
         {"lua/lib/demo.lua", "lua/scenes/hall.lua", "lua/scenes/attic_puzzle.lua", "lua/game/demo_clock.lua"})
        EXPECT_NE(std::find(modules.begin(), modules.end(), module), modules.end()) << module;
    // They ran: the classes that the level data and the game's start name are defined.
    for (const char* name : {"HallScript", "AtticPuzzle", "DemoClock"})
        EXPECT_EQ(luabind::type(luabind::globals(tovak::popcap_game::lua_state())[name]), LUA_TUSERDATA) << name;

    std::shared_ptr<logic::BaseGame> started;
    vl::VLGameScreen* screen = start_at_the_hall(started);
    ASSERT_TRUE(screen);
    auto* game = dynamic_cast<kr::Ferrowick3Game*>(started.get());
    ASSERT_TRUE(game && game->current_scene());
    ASSERT_EQ(game->current_scene()->name(), "hall");

    // The game's start started the clock; the hall's first visit started the hall's script.
    auto* clock = dynamic_cast<kr::LuaGameScriptWrapper*>(game->scripts().find_running("demo_clock"));
    ASSERT_TRUE(clock);
    ASSERT_EQ(clock->renderables().size(), 1u);
    EXPECT_TRUE(clock->renderables().front()->drawable()) << "the watch's picture gui/clock/watch";
    EXPECT_GT(lua_int(clock->script(), "ticks"), 0);
    auto* hall = dynamic_cast<kr::KestrelRoadScene*>(game->current_scene().get());
    const auto hall_script = hall->find_script_object("hall_script");
    ASSERT_TRUE(hall_script && hall_script->script());

    // Up to the attic; its first visit starts the puzzle, which enters its block on arrival.
    go_to_the_attic(*game);
    ASSERT_TRUE(game->current_scene());
    ASSERT_EQ(game->current_scene()->name(), "attic");
    auto* attic = dynamic_cast<kr::KestrelRoadScene*>(game->current_scene().get());
    ASSERT_TRUE(attic);
    const auto puzzle_object = attic->find_script_object("attic_puzzle");
    ASSERT_TRUE(puzzle_object);
    auto* puzzle = dynamic_cast<kr::LuaSceneMiniGameWrapper*>(puzzle_object->script());
    ASSERT_TRUE(puzzle);
    EXPECT_EQ(puzzle_object->script_class(), "AtticPuzzle");
    EXPECT_TRUE(puzzle->block_entered());
    EXPECT_FALSE(puzzle->completed());
    auto lamp = attic->script_wrapper().object("lamp");
    ASSERT_TRUE(lamp);
    EXPECT_FLOAT_EQ(lamp->alpha(), 0);
    auto handler = std::dynamic_pointer_cast<kr::KestrelRoadSceneInputHandler>(attic->input_handler());
    ASSERT_TRUE(handler);
    EXPECT_TRUE(handler->input_enabled());

    // A click on the trunk's clasp (876, 452; 28 by 24) completes the puzzle.
    tovak::popcap::Input input;
    input.set_cursor_position({890, 464});
    screen->input_handler().process_event(tovak::popcap::PositionEvent(input, 0, 0, -1));
    drawn_frame();
    screen->input_handler().process_event(tovak::popcap::SelectPressEvent(input, false, -1));
    screen->input_handler().process_event(tovak::popcap::SelectReleaseEvent(input, -1));
    drawn_frame();
    EXPECT_TRUE(puzzle->completed());
    EXPECT_TRUE(puzzle->finishing());
    EXPECT_FALSE(handler->input_enabled()) << "the lamp fades in under the lock";
    EXPECT_FALSE(game->has_global_mark("attic_puzzle_done"));

    // Half way through the second's fade (frames of an eighth of a second).
    for (int i = 0; i < 3; ++i)
        drawn_frame();
    EXPECT_NEAR(lua_float(puzzle->script(), "faded"), 0.5f, 0.13f);
    EXPECT_GT(lamp->alpha(), 0.2f);
    EXPECT_LT(lamp->alpha(), 0.8f);
    EXPECT_FALSE(handler->input_enabled());
    std::vector<uint32_t> closing = picture();
    testsupport::expect_matches_reference(closing, width, height, "attic_puzzle_closing");

    for (int i = 0; i < 8; ++i)
        drawn_frame();
    EXPECT_FLOAT_EQ(lamp->alpha(), 1);
    EXPECT_TRUE(game->has_global_mark("attic_puzzle_done"));
    EXPECT_TRUE(handler->input_enabled());
    EXPECT_FALSE(attic->find_script_object("attic_puzzle")) << "the finished puzzle leaves its scene";

    // A save and a load through the session keep the clock's count and the hall script's.
    const int ticks = lua_int(clock->script(), "ticks");
    const int updates = lua_int(hall_script->script()->script(), "updates");
    EXPECT_GT(updates, 0);
    auto* session = dynamic_cast<kr::KestrelRoadGameSession*>(system->game_session().get());
    ASSERT_TRUE(session);
    ASSERT_TRUE(session->save_game(started, session->user(), false));
    auto loaded =
        std::dynamic_pointer_cast<kr::KestrelRoadGame>(session->load_game("kr_engine", session->user(), false));
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->has_global_mark("attic_puzzle_done"));
    const auto& entries = loaded->scripts().entries();
    bool clock_found = false;
    if (const auto found = entries.find("demo_clock"); found != entries.end())
        if (auto* kept = dynamic_cast<kr::LuaGameScriptWrapper*>(found->second.script.get())) {
            clock_found = true;
            EXPECT_EQ(lua_int(kept->script(), "ticks"), ticks);
        }
    EXPECT_TRUE(clock_found);
    auto loaded_hall = std::dynamic_pointer_cast<kr::KestrelRoadScene>(loaded->visited_scene("hall"));
    ASSERT_TRUE(loaded_hall);
    const auto loaded_hall_script = loaded_hall->find_script_object("hall_script");
    ASSERT_TRUE(loaded_hall_script && loaded_hall_script->script());
    EXPECT_EQ(lua_int(loaded_hall_script->script()->script(), "updates"), updates);
}

// The attic puzzle's own renderables through the in-game screen: its "give up" button made of spots
// and a drawing that frames the trunk (tests/data/golden/script_renderables_attic.png); the button's
// click skips the puzzle, which takes them away.
TEST_F(TitleInGameScripts, TheAtticPuzzlesButtonAndFrameDrawAndTheButtonSkipsIt)
{
    ASSERT_TRUE(kr::run_first_script());
    std::shared_ptr<logic::BaseGame> started;
    vl::VLGameScreen* screen = start_at_the_hall(started);
    ASSERT_TRUE(screen);
    auto* game = dynamic_cast<kr::Ferrowick3Game*>(started.get());
    ASSERT_TRUE(game);
    go_to_the_attic(*game);
    auto* attic = dynamic_cast<kr::KestrelRoadScene*>(game->current_scene().get());
    ASSERT_TRUE(attic && attic->name() == "attic");
    const auto puzzle_object = attic->find_script_object("attic_puzzle");
    ASSERT_TRUE(puzzle_object);
    auto* puzzle = dynamic_cast<kr::LuaSceneMiniGameWrapper*>(puzzle_object->script());
    ASSERT_TRUE(puzzle);
    ASSERT_EQ(puzzle->renderables().size(), 2u);
    for (const auto& made : puzzle->renderables())
        EXPECT_TRUE(made->exist());
    auto* button = dynamic_cast<kr::LuaButtonRenderableWrapper*>(puzzle->renderables().front().get());
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->control().parent()) << "an opaque button is a control of the interface";
    EXPECT_EQ(button->control().dimensions(), tovak::math::Dimensions2<int>(96, 32));
    std::vector<uint32_t> shown = picture();
    testsupport::expect_matches_reference(shown, width, height, "script_renderables_attic");

    // The button's click reaches the script, which skips the puzzle (the scene's skip of the
    // puzzle's block, allowed a second after it was entered); the puzzle then takes its renderables
    // away.
    for (int i = 0; i < 10; ++i)
        drawn_frame();
    const tovak::math::Point2<int> corner = button->control().absolute_position();
    const tovak::math::Point2<int> at(corner.x() + button->control().dimensions().width() / 2,
                                      corner.y() + button->control().dimensions().height() / 2);
    tovak::popcap::Input input;
    input.set_cursor_position(at);
    screen->input_handler().process_event(tovak::popcap::PositionEvent(input, 0, 0, -1));
    drawn_frame();
    app->mWidgetManager->MouseMove(at.x(), at.y());
    app->mWidgetManager->MouseDown(at.x(), at.y(), 1);
    app->mWidgetManager->MouseUp(at.x(), at.y(), 1);
    for (int i = 0; i < 4; ++i)
        drawn_frame();
    EXPECT_EQ(lua_int(puzzle->script(), "gave_up"), 1);
    EXPECT_TRUE(puzzle->completed());
    EXPECT_TRUE(puzzle->renderables().empty());
}

// The markers that the scenes' own actions show stand on what is drawn: the attic's on its lamp once
// the puzzle has lit it, none on the bare wall where the lamp is still dark on arrival.
TEST_F(TitleInGameScripts, TheAtticsMarkerStandsOnItsLampOnlyOnceTheLampIsLit)
{
    ASSERT_TRUE(kr::run_first_script());
    std::shared_ptr<logic::BaseGame> started;
    vl::VLGameScreen* screen = start_at_the_hall(started);
    ASSERT_TRUE(screen);
    auto* game = dynamic_cast<kr::Ferrowick3Game*>(started.get());
    ASSERT_TRUE(game);
    auto hint = kr::find_game_object<kr::Ferrowick3HintGameObject>(*game);
    ASSERT_TRUE(hint);
    // The scene's objects that a shown marker points at.
    auto marked = [&](kr::KestrelRoadScene& scene) {
        std::vector<std::shared_ptr<kr::RenderableSceneObject>> objects;
        if (!hint->renderables())
            return objects;
        kr::EventConnections::Renderables shown;
        hint->renderables()->renderables(shown);
        for (const auto& renderable : shown) {
            auto* marker = dynamic_cast<kr::BaseHintRenderable*>(renderable.get());
            if (!marker)
                continue;
            for (size_t i = 0; i < scene.objects_count(); ++i) {
                auto object = std::dynamic_pointer_cast<kr::RenderableSceneObject>(scene.object_at(unsigned(i)));
                if (object && object->dimensions().width() > 0 && object->dimensions().width() < 1280 &&
                    kr::object_hint_screen_point(*object) == marker->target_position())
                    objects.push_back(object);
            }
        }
        return objects;
    };

    go_to_the_attic(*game);
    auto* attic = dynamic_cast<kr::KestrelRoadScene*>(game->current_scene().get());
    ASSERT_TRUE(attic && attic->name() == "attic");
    auto lamp = attic->script_wrapper().object("lamp");
    ASSERT_TRUE(lamp);
    EXPECT_FLOAT_EQ(lamp->alpha(), 0) << "dark until the puzzle is won";
    for (const auto& object : marked(*attic)) {
        EXPECT_TRUE(object->is_visible()) << object->name();
        EXPECT_GT(object->alpha(), 0) << object->name() << ": a marker on what is not drawn";
    }

    // The trunk's clasp (876, 452; 28 by 24) wins the puzzle; the lamp fades in and is marked.
    tovak::popcap::Input input;
    input.set_cursor_position({890, 464});
    screen->input_handler().process_event(tovak::popcap::PositionEvent(input, 0, 0, -1));
    drawn_frame();
    screen->input_handler().process_event(tovak::popcap::SelectPressEvent(input, false, -1));
    screen->input_handler().process_event(tovak::popcap::SelectReleaseEvent(input, -1));
    for (int i = 0; i < 12 && !game->has_global_mark("attic_puzzle_done"); ++i)
        drawn_frame();
    ASSERT_TRUE(game->has_global_mark("attic_puzzle_done"));
    drawn_frame();
    EXPECT_FLOAT_EQ(lamp->alpha(), 1);
    const auto now = marked(*attic);
    EXPECT_EQ(std::count_if(now.begin(), now.end(), [](const auto& object) { return object->name() == "lamp"; }), 1)
        << "the lit lamp is marked";
}

// The cellar's script through the in-game screen: on the cellar's first visit "CellarScript" runs its
// mouse along the shortest way of its way map "run", frame by frame from the first point (1180, 700)
// to the last (90, 740), the hole, where the mouse is gone.
TEST_F(TitleInGameScripts, TheCellarsMouseRunsItsWayFromTheFirstPointToTheLast)
{
    ASSERT_TRUE(kr::run_first_script());
    std::shared_ptr<logic::BaseGame> started;
    ASSERT_TRUE(start_at_the_hall(started));
    auto* game = dynamic_cast<kr::Ferrowick3Game*>(started.get());
    ASSERT_TRUE(game && game->current_scene());
    for (int i = 0; i < 80 && game->scene_change_active(); ++i)
        drawn_frame();
    request_scene_change(*system->game_session(), "cellar");

    // Where the mouse is after each frame from the script's start, until it is gone.
    std::shared_ptr<kr::LuaRenderableWrapperBase> mouse;
    std::vector<tovak::math::Point2<float>> run;
    for (int i = 0; i < 160 && !(mouse && !mouse->visible()); ++i) {
        drawn_frame();
        auto* cellar = dynamic_cast<kr::KestrelRoadScene*>(game->current_scene().get());
        if (!mouse && cellar && cellar->name() == "cellar")
            if (const auto script = cellar->find_script_object("cellar_script"); script && script->script()) {
                EXPECT_EQ(script->script_class(), "CellarScript");
                ASSERT_EQ(script->script()->renderables().size(), 1u);
                mouse = script->script()->renderables().front();
            }
        if (mouse)
            run.push_back(mouse->position_f());
    }
    ASSERT_TRUE(mouse) << "the cellar's script made its mouse";
    ASSERT_GT(run.size(), 8u) << "a run over many frames";
    // The first frame takes it at most an eighth of a second at 240 pixels a second from the start.
    EXPECT_LE(std::hypot(run.front().x() - 1180, run.front().y() - 700), 30.5f);
    for (size_t i = 1; i < run.size(); ++i)
        EXPECT_LE(run[i].x(), run[i - 1].x()) << "always towards the hole, frame " << i;
    // The shortest way turns at n2 (900, 740) and n4 (380, 760), never up by n3 (640, 700).
    float lowest = 0;
    for (const auto& at : run) {
        lowest = std::max(lowest, at.y());
        EXPECT_GE(at.y(), 700);
    }
    EXPECT_GT(lowest, 755);
    EXPECT_EQ(run.back(), tovak::math::Point2<float>(90, 740));
    EXPECT_FALSE(mouse->visible());
}

} // namespace

// The cellar as the program starts it: its list of names to find is the sibling title's grid.
class TitleInGameCellar : public TitleInGame {
protected:
    void SetUp() override
    {
        TitleInGame::SetUp();
        app->mUpdateDuration = window->update_interval_ms(); // the headless loop gives no time
    }
};

TEST_F(TitleInGameCellar, TheCellarListsItsNamesInTheGrid)
{
    std::shared_ptr<logic::BaseGame> started;
    vl::VLGameScreen* screen = start_at_the_hall(started);
    ASSERT_TRUE(screen);
    auto* game = dynamic_cast<kr::Ferrowick3Game*>(started.get());
    ASSERT_TRUE(game && game->current_scene());
    change_scene_to(*game, "cellar");
    ASSERT_TRUE(game->current_scene());
    ASSERT_EQ(game->current_scene()->name(), "cellar");
    std::shared_ptr<kr::Ferrowick3NecessaryObjectsByNameSceneObject> grid;
    const logic::BaseScene& cellar = *game->current_scene();
    for (size_t i = 0; i < cellar.objects_count() && !grid; ++i)
        grid =
            std::dynamic_pointer_cast<kr::Ferrowick3NecessaryObjectsByNameSceneObject>(cellar.object_at(unsigned(i)));
    ASSERT_TRUE(grid);
    EXPECT_TRUE(grid->panel());
}
