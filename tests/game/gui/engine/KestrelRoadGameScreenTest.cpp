// The engine's in-game screen on a headless game application: the loading phase of a newly
// attached scene, the counted layer actions, the key handler, the pause menu's results, the
// deferred exit, the garbage-collector step and the title screen's game music.
#include "game/gui/engine/KestrelRoadGameScreen.h"

#include "game/engine/actions/ActionsLog.h"
#include "game/engine/base/app/EngineApp.h"
#include "game/engine/base/data/EngineActions.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/GameScreenSystem.h"
#include "game/gui/base/GuiApp.h"
#include "game/gui/base/MessageBoxScreen.h"
#include "game/gui/engine/DeveloperTools.h"
#include "game/gui/menus/GameMenuScreen.h"
#include "game/gui/menus/OptionsScreen.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/Constants.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameSession.h"
#include "game/logic/GameStat.h"
#include "game/logic/ObjectTree.h"
#include "game/scripting/ScriptHost.h"

#include "app/Configuration.h"
#include "game/render/BaseProgressRenderable.h"
#include "media/DMusicInterface.h"
#include "media/DSoundManager.h"
#include "media/MusicManager.h"
#include "resources/GroupResourceManager.h"
#include "resources/Resource.h"
#include "resources/ResourceLoader.h"
#include "resources/ResourceLookup.h"
#include "tovak/FilePlacement.h"
#include "tovak/Profiler.h"
#include "tovak/popcap/gui/BasicButton.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/Input.h"

#include "support/FailingPictureLoader.h"
#include "support/HeldPictureLoader.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <lua.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace ui = tovak::popcap_game::gui;
namespace logic = tovak::popcap_game::logic;
namespace kr = tovak::popcap_game::kr_engine;
namespace ids = tovak::popcap_game::ids;
namespace popcap = tovak::popcap;
using tovak::BasicStrDup;

class TestApp : public ui::App {
public:
    TestApp() { mWindowDriverName = "headless"; }
};

// Loading under the test's control; the loading state it was put in.
struct LoadingHost : popcap::GuiHost {
    bool finish_loading() override { return done; }
    float loading_progress() const override { return 0.25f; }
    void set_loading_mode(bool on) override { loading_mode = on; }
    void queue_resource_group(const std::string& name) override { queued.push_back(name); }
    bool done = true;
    bool loading_mode = false;
    std::vector<std::string> queued;
};

struct HostScope {
    explicit HostScope(popcap::GuiHost* host) { popcap::GuiHost::install(host); }
    ~HostScope() { popcap::GuiHost::install(nullptr); }
};

// A game showing one scene, "hall".
class HallGame : public logic::BaseGame, public kr::PlayTimeSource {
public:
    HallGame() { add_game_object(scene); }
    float play_time() const override { return 0; }
    std::shared_ptr<logic::BaseScene> current_scene() const override { return scene; }
    std::shared_ptr<logic::BaseScene> scene = std::make_shared<logic::BaseScene>("hall");
};

// A game with nothing in it, which a save can write.
class EmptyGame : public logic::BaseGame {
public:
    const char* class_name() const override { return "class ingametest::EmptyGame"; }
};

// The screen without a loading screen of its own, with a plain control as the panel.
class TestScreen : public kr::Ferrowick3GameScreen {
public:
    using Ferrowick3GameScreen::Ferrowick3GameScreen;
    std::shared_ptr<popcap::GrmLoadingScreen> make_loading_screen() override { return nullptr; }
    std::shared_ptr<popcap::Control> make_interface_control(logic::BaseGame*) override
    {
        return std::make_shared<popcap::Control>();
    }
    bool wants_game_music() override { return music_wanted; }
    bool music_wanted = true;
};

class TestSystem : public ui::GameScreenSystem {
public:
    using GameScreenSystem::GameScreenSystem;
    std::shared_ptr<logic::BaseGameSession> make_game_session() override
    {
        return std::make_shared<kr::KestrelRoadGameSession>(profiles);
    }
    std::shared_ptr<ui::BaseGameScreen> make_game_screen() override { return std::make_shared<TestScreen>(*this); }
    std::string profiles = testing::TempDir() + "/ingame_profiles_" + std::to_string(::getpid());
};

// Writes down the actions of interest as "name" or "name(a, b)", and the statistics events.
class InGameScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.Sexy::SexyAppBase::Init();
        scope.emplace(&host);
        system = std::make_unique<TestSystem>(app);
        system->init();
        screen = static_cast<kr::KestrelRoadGameScreen*>(system->game_screen().get());
        kr::set_statistics_poster([this](const std::string& e) { events.push_back(e); });
        for (const logic::ActionId& id :
             {logic::actions::add_renderable(), ids::show_control_layer, ids::start_resources_loading,
              ids::resources_loaded, ids::want_game_menu, ids::switch_bot_mode, ids::pause, ids::resume,
              ids::detach_game, ids::exit_to_main_menu})
            listened.push_back(bus().connect(id, [this](const logic::BaseAction& a) { note(a); }));
    }
    void TearDown() override
    {
        kr::set_statistics_poster(nullptr);
        for (int c : listened)
            bus().disconnect(c);
        system.reset();
        scope.reset();
    }
    void note(const logic::BaseAction& a)
    {
        std::string text = a.id.name();
        if (a.id == logic::actions::add_renderable()) {
            const auto& r = static_cast<const kr::RenderableAction&>(a);
            text += "(" + std::to_string(r.render_set) + ", " + std::to_string(r.layer) + ")";
        } else if (a.id == ids::show_control_layer) {
            const auto& l = static_cast<const kr::ControlLayerAction&>(a);
            text += "(" + std::to_string(l.control_layer) + ", " + (l.flag ? "true" : "false") + ")";
        } else if (a.id == ids::switch_bot_mode) {
            text += "(" + std::to_string(static_cast<const kr::IntAction&>(a).value) + ")";
        }
        log.push_back(text);
    }
    logic::ActionDispatcher& bus() { return system->game_session()->actions_dispatcher(); }
    // Attaches the game and shows the screen; the log starts empty.
    void start_game()
    {
        system->game_session()->attach_game(game, true);
        system->update();
        log.clear();
        events.clear();
    }
    void attach_scene() { bus().dispatch(logic::GameEvent(ids::attach_scene, game->scene)); }
    void key(int code) { screen->key_handler().process_event(popcap::KeyPressEvent(input, code)); }
    bool layer_1_visible() const { return screen->controls_layer().is_visible(); }

    LoadingHost host;
    TestApp app;
    std::optional<HostScope> scope; // after the application, which installs its own host
    std::unique_ptr<TestSystem> system;
    kr::KestrelRoadGameScreen* screen = nullptr;
    std::shared_ptr<HallGame> game = std::make_shared<HallGame>();
    popcap::Input input;
    std::vector<std::string> log, events;
    std::vector<int> listened;
};

TEST_F(InGameScreenTest, ASceneWhoseResourcesAreLoadedIsReadyAtOnce)
{
    start_game();
    attach_scene();
    EXPECT_EQ(log, std::vector<std::string>{"resources_loaded"});
    EXPECT_FALSE(screen->is_loading());
    EXPECT_EQ(screen->loading_renderable(), nullptr);
    EXPECT_EQ(events, std::vector<std::string>{"location&name=hall"});
}

// While the scene's resources load: the bar on render layer 2, the panel's layer hidden by one
// count, the game still and keys ignored; the update that sees the loading complete undoes it all.
TEST_F(InGameScreenTest, ASceneStillLoadingIsCoveredByTheBarUntilTheLoadingCompletes)
{
    start_game();
    host.done = false;
    attach_scene();
    EXPECT_EQ(log, (std::vector<std::string>{"add_renderable(2, 0)", "show_control_layer(1, false)",
                                             "start_resources_loading"}));
    EXPECT_TRUE(screen->is_loading());
    EXPECT_TRUE(host.loading_mode);
    EXPECT_FLOAT_EQ(screen->loading_renderable()->progress(), 0.25f);
    EXPECT_FALSE(game->is_update_enabled());
    EXPECT_FALSE(layer_1_visible());
    EXPECT_EQ(events, (std::vector<std::string>{"loading&action=start&what=hall", "location&name=hall"}));
    key(27);
    system->update(); // still loading
    EXPECT_EQ(log.size(), 3u);
    log.clear();
    events.clear();

    host.done = true;
    system->update();
    EXPECT_EQ(log, (std::vector<std::string>{"show_control_layer(1, true)", "resources_loaded"}));
    EXPECT_EQ(events, std::vector<std::string>{"loading&action=complete&what=hall"});
    EXPECT_FALSE(screen->is_loading());
    EXPECT_FALSE(host.loading_mode);
    EXPECT_FLOAT_EQ(screen->loading_renderable()->progress(), 1.0f);
    EXPECT_TRUE(game->is_update_enabled());
    EXPECT_TRUE(layer_1_visible());
    log.clear();
    key(27); // the screen hears "want_game_menu" before the test does
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "want_game_menu"}));
}

TEST_F(InGameScreenTest, DetachingTheSceneEndsTheLoadingWithoutNotifying)
{
    start_game();
    host.done = false;
    attach_scene();
    log.clear();
    bus().dispatch(logic::BaseAction(ids::detach_scene));
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(screen->is_loading());
    EXPECT_TRUE(game->is_update_enabled());
    EXPECT_EQ(screen->layer_shown(1), -1); // the panel stays hidden by its count
}

// A manager without loading threads whose picture "b.png" fails: the update loads on the main
// thread until the manager is idle and returns, although the loading is never reported complete.
TEST_F(InGameScreenTest, WithoutLoadingThreadsTheUpdateLoadsUntilTheManagerIsIdleAlsoWhenAPictureFails)
{
    testsupport::ThreadlessPictureManager m;
    // The application never reports the loading complete: the broken picture is missing.
    host.done = false;
    start_game();
    attach_scene();
    ASSERT_TRUE(screen->is_loading());
    system->update(); // returns: the manager is idle
    EXPECT_EQ(m.loader->paths, (std::vector<std::string>{"a.png", "b.png", "c.png"}));
    EXPECT_FALSE(m.grm.run_one_step());
}

// Control layer 1's show counter: two hides and a show leave it hidden, "restart_current_scene"
// shows it; the freeze counter the same way round.
TEST_F(InGameScreenTest, LayerActionsAreCounted)
{
    start_game();
    for (bool show : {false, false, true})
        bus().dispatch(kr::ControlLayerAction(ids::show_control_layer, 1, show));
    EXPECT_EQ(screen->layer_shown(1), -1);
    EXPECT_FALSE(layer_1_visible());
    bus().dispatch(logic::BaseAction(ids::restart_current_scene));
    EXPECT_EQ(screen->layer_shown(1), 0);
    EXPECT_TRUE(layer_1_visible());

    for (bool freeze : {true, true, false})
        bus().dispatch(kr::ControlLayerAction(ids::freeze_control_layer, 1, freeze));
    EXPECT_EQ(screen->layer_frozen(1), -1);
    EXPECT_FALSE(screen->controls_layer().is_enabled());
}

// The panel: made for the attached game on the controls layer, made anew with the window (its layer's
// counter back to 0), gone with the game.
TEST_F(InGameScreenTest, ThePanelFollowsTheGameAndTheWindow)
{
    start_game();
    const std::shared_ptr<popcap::Control> first = screen->interface_control();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->parent(), &screen->controls_layer());
    bus().dispatch(kr::ControlLayerAction(ids::show_control_layer, 1, false));
    bus().dispatch(logic::BaseAction(ids::make_app_window));
    EXPECT_NE(screen->interface_control(), first);
    EXPECT_EQ(screen->interface_control()->parent(), &screen->controls_layer());
    EXPECT_EQ(screen->layer_shown(1), 0);
    system->game_session()->detach_game();
    EXPECT_FALSE(screen->interface_control());
    bus().dispatch(logic::BaseAction(ids::make_app_window)); // no panel, no game: nothing
    EXPECT_FALSE(screen->interface_control());
}

// B with the framework's debug keys on: the bot mode from the modifiers held.
TEST_F(InGameScreenTest, TheBotKeyPicksTheModeByTheModifiers)
{
    start_game();
    key(66);
    EXPECT_TRUE(log.empty()); // debug keys off
    app.mDebugKeysEnabled = true;
    struct Case {
        std::vector<int> held;
        const char* fired;
    };
    for (const Case& c :
         {Case{{}, "switch_bot_mode(0)"}, Case{{17}, "switch_bot_mode(2)"}, Case{{17, 16}, "switch_bot_mode(1)"},
          Case{{17, 18}, "switch_bot_mode(3)"}, Case{{17, 16, 18}, "switch_bot_mode(1)"}}) {
        log.clear();
        for (int k : c.held)
            input.set_key(k, true);
        key(66);
        for (int k : c.held)
            input.set_key(k, false);
        EXPECT_EQ(log, std::vector<std::string>{c.fired});
    }
    // The key handler never handles a key.
    EXPECT_FALSE(screen->key_handler().process_event(popcap::KeyPressEvent(input, 27)).handled);
}

// Runs the screen system until its queued screen changes are done.
void settle(ui::GameScreenSystem& system)
{
    for (int i = 0; i < 3; ++i)
        system.update();
}

TEST_F(InGameScreenTest, OptionsFromThePauseMenuResumeOnlyWhenTheOptionsClose)
{
    start_game();
    bus().dispatch(logic::BaseAction(ids::want_game_menu));
    EXPECT_EQ(events, std::vector<std::string>{"game&to=game_menu"});
    settle(*system);
    ASSERT_TRUE(screen->game_menu());
    bus().dispatch(logic::BaseAction(ids::want_game_menu)); // not on top: no second menu
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "want_game_menu", "want_game_menu"}));
    log.clear();
    screen->game_menu()->choose(kr::GameMenuScreen::to_options);
    settle(*system);
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(screen->options_screen());
    screen->options_screen()->close();
    settle(*system);
    EXPECT_EQ(log, std::vector<std::string>{"resume"});
    EXPECT_FALSE(system->is_paused());
}

// Every way out of the menu (its buttons, Return) answers its pause with one resume; save and exit
// leaves the game first.
TEST_F(InGameScreenTest, PauseMenuResults)
{
    struct Case {
        int result;
        std::vector<std::string> after;
    };
    for (const Case& c : {Case{kr::GameMenuScreen::none, {"resume"}}, Case{kr::GameMenuScreen::to_resume, {"resume"}},
                          Case{kr::GameMenuScreen::to_main_menu, {"detach_game", "exit_to_main_menu", "resume"}}}) {
        SCOPED_TRACE(c.result);
        if (!system->game_session()->game())
            start_game();
        log.clear();
        bus().dispatch(logic::BaseAction(ids::want_game_menu));
        settle(*system);
        ASSERT_TRUE(screen->game_menu());
        log.clear();
        if (c.result == kr::GameMenuScreen::none)
            screen->game_menu()->on_enter_key();
        else
            screen->game_menu()->button(c.result)->on_click();
        settle(*system);
        EXPECT_EQ(log, c.after);
        EXPECT_EQ(system->pause_count(), 0);
    }
    EXPECT_FALSE(system->game_session()->game());
}

// A failed "Save, exit" left for the main menu all the same, with the game in no save. The game
// stays, paused, under a box that tells so and asks; a save that fails again asks again; trying
// again once the disk takes it saves and leaves, leaving goes without a save. Either way the pause
// is answered by one resume.
TEST_F(InGameScreenTest, AFailedSaveAndExitKeepsTheGameAndAsks)
{
    auto* session = static_cast<kr::KestrelRoadGameSession*>(system->game_session().get());
    for (const std::string last : {"try_again", "leave"}) {
        SCOPED_TRACE(last);
        std::filesystem::remove_all(system->profiles);
        session->set_user(std::make_shared<logic::User>(u"Ann", "0"));
        const auto saved = std::make_shared<EmptyGame>();
        session->attach_game(saved, true);
        system->update();
        bus().dispatch(logic::BaseAction(ids::want_game_menu));
        settle(*system);
        ASSERT_TRUE(screen->game_menu());
        log.clear();
        std::vector<std::string> told;
        const tovak::FailedWriteNotice previous = tovak::set_failed_write_notice(
            [&](const std::string& text, tovak::FailedWriteKind) { told.push_back(text); });
        {
            testsupport::BlockedTemporaryFiles full_disk;
            screen->game_menu()->button(kr::GameMenuScreen::to_main_menu)->on_click();
            settle(*system);
            for (int attempt = 0; attempt < 2; ++attempt) {
                ASSERT_TRUE(screen->save_failed_box()) << attempt;
                EXPECT_EQ(system->top(), screen->save_failed_box());
                EXPECT_NE(screen->save_failed_box()->button("try_again"), nullptr);
                EXPECT_NE(screen->save_failed_box()->button("leave"), nullptr);
                EXPECT_TRUE(log.empty()) << log.front();
                EXPECT_EQ(system->game_session()->game(), saved);
                EXPECT_EQ(system->pause_count(), 1);
                if (attempt == 0) {
                    screen->save_failed_box()->button("try_again")->on_click();
                    settle(*system);
                }
            }
        }
        // Each failed save is told once, by the box that asks (its notice is not shown as well).
        EXPECT_TRUE(told.empty()) << told.front();

        screen->save_failed_box()->button(last)->on_click();
        settle(*system);
        tovak::set_failed_write_notice(previous);
        EXPECT_EQ(screen->save_failed_box(), nullptr);
        EXPECT_EQ(log, (std::vector<std::string>{"detach_game", "exit_to_main_menu", "resume"}));
        EXPECT_EQ(system->pause_count(), 0);
        EXPECT_FALSE(system->game_session()->game());
        EXPECT_EQ(session->saved_game_exists("default", session->user()), last == "try_again") << told.back();
    }
}

TEST_F(InGameScreenTest, ReturnInThePauseMenuClosesItWithoutAChoice)
{
    start_game();
    bus().dispatch(logic::BaseAction(ids::want_game_menu));
    settle(*system);
    ASSERT_TRUE(screen->game_menu());
    auto menu = screen->game_menu();
    menu->on_enter_key();
    EXPECT_EQ(menu->result(), kr::GameMenuScreen::none);
    EXPECT_THROW(menu->button(5), std::out_of_range);
}

TEST_F(InGameScreenTest, ExitGameLeavesOnTheNextFrame)
{
    start_game();
    tovak::popcap_game::NamedProperties record{BasicStrDup("exit_game")};
    bus().dispatch(logic::CustomActionEvent(record));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(system->game_session()->game());
    system->update();
    EXPECT_EQ(log, (std::vector<std::string>{"detach_game", "exit_to_main_menu"}));
    EXPECT_FALSE(system->game_session()->game());
}

// The script's exit whose save fails keeps the game too: paused under the box until it answers.
TEST_F(InGameScreenTest, AnExitGameWhoseSaveFailsPausesUnderTheBox)
{
    auto* session = static_cast<kr::KestrelRoadGameSession*>(system->game_session().get());
    std::filesystem::remove_all(system->profiles);
    session->set_user(std::make_shared<logic::User>(u"Ann", "0"));
    session->attach_game(std::make_shared<EmptyGame>(), true);
    system->update();
    log.clear();
    const tovak::FailedWriteNotice previous = tovak::set_failed_write_notice(nullptr);
    {
        testsupport::BlockedTemporaryFiles full_disk;
        tovak::popcap_game::NamedProperties record{BasicStrDup("exit_game")};
        bus().dispatch(logic::CustomActionEvent(record));
        system->update();
    }
    tovak::set_failed_write_notice(previous);
    EXPECT_EQ(log, std::vector<std::string>{"pause"});
    ASSERT_TRUE(screen->save_failed_box());
    EXPECT_TRUE(system->game_session()->game());
    log.clear();
    screen->save_failed_box()->button("leave")->on_click();
    settle(*system);
    EXPECT_EQ(log, (std::vector<std::string>{"detach_game", "exit_to_main_menu", "resume"}));
    EXPECT_FALSE(system->game_session()->game());
    EXPECT_FALSE(session->saved_game_exists("default", session->user()));
}

TEST_F(InGameScreenTest, EveryFrameRunsAStepOfTheScriptCollector)
{
    tovak::popcap_game::create_script_state();
    lua_State* L = tovak::popcap_game::lua_state();
    ASSERT_NE(L, nullptr);
    lua_gc(L, LUA_GCCOLLECT, 0);
    lua_gc(L, LUA_GCSTOP, 0);
    ASSERT_EQ(luaL_dostring(L, "for i = 1, 20000 do local t = {i, i, i} end"), 0);
    const int before = lua_gc(L, LUA_GCCOUNT, 0);
    start_game();
    for (int i = 0; i < 60; ++i)
        system->update();
    EXPECT_LT(lua_gc(L, LUA_GCCOUNT, 0), before / 2);
    lua_gc(L, LUA_GCRESTART, 0);
    tovak::popcap_game::close_script_state();
}

// The session's music on a silent sound device, playing the menu's set; gone with the fixture.
class GameMusicTest : public InGameScreenTest {
protected:
    void SetUp() override
    {
        InGameScreenTest::SetUp();
        options.backend = "null";
        options.update_thread = false;
        sound.emplace(options);
        music.emplace(*sound);
        session().set_music(std::make_unique<kr::MusicManager>(*music, testing::TempDir()));
        session().music()->switch_to("menu");
    }
    void TearDown() override
    {
        session().set_music(nullptr);
        InGameScreenTest::TearDown();
    }
    kr::KestrelRoadGameSession& session() { return static_cast<kr::KestrelRoadGameSession&>(*system->game_session()); }
    std::string playing() { return session().music()->set_name(); }

    Sexy::DSoundManager::Options options;
    std::optional<Sexy::DSoundManager> sound;
    std::optional<Sexy::DMusicInterface> music;
};

TEST_F(GameMusicTest, AFirstSceneWithNothingToLoadStartsTheGameMusicNextFrame)
{
    system->game_session()->attach_game(game, true);
    attach_scene();
    EXPECT_EQ(playing(), "menu");
    system->update();
    EXPECT_EQ(playing(), "game");
}

TEST_F(GameMusicTest, TheMenuMusicStaysUntilTheSceneLoadingEnds)
{
    system->game_session()->attach_game(game, true);
    host.done = false;
    attach_scene();
    system->update();
    system->update();
    EXPECT_EQ(playing(), "menu");
    host.done = true;
    system->update(); // the loading ends in this update, the music follows in the same frame
    EXPECT_EQ(playing(), "game");
}

TEST_F(GameMusicTest, AScreenThatWantsNoGameMusicLeavesTheMusic)
{
    static_cast<TestScreen*>(screen)->music_wanted = false;
    system->game_session()->attach_game(game, true);
    attach_scene();
    system->update();
    static_cast<TestScreen*>(screen)->music_wanted = true; // the wish was answered on attach
    system->update();
    EXPECT_EQ(playing(), "menu");
}

TEST_F(InGameScreenTest, TheOptionsScreenSetsTheCustomCursorSwitch)
{
    struct CursorHost : LoadingHost {
        bool custom_cursors() const override { return on; }
        void set_custom_cursors(bool value) override { on = value; }
        bool on = false;
    } cursors;
    HostScope inner(&cursors);
    kr::OptionsScreen options(*system);
    options.on_custom_cursor(true);
    EXPECT_TRUE(cursors.on);
    options.on_custom_cursor(false);
    EXPECT_FALSE(cursors.on);
}

} // namespace

namespace {

// Switches developer values of the application configuration for one test.
struct DeveloperSwitches {
    explicit DeveloperSwitches(std::initializer_list<const char*> on)
    {
        for (const char* key : on)
            set(key, true);
        keys.assign(on.begin(), on.end());
    }
    ~DeveloperSwitches()
    {
        for (const char* key : keys)
            set(key, false);
    }
    static void set(const char* key, bool value)
    {
        popcap::application_configuration().set_bool(key, value);
        popcap::application_configuration().load_values();
    }
    std::vector<const char*> keys;
};

// A developer tools' control that is busy until told.
class BusyMaskControl : public kr::CreateInputMaskControl {
public:
    explicit BusyMaskControl(const logic::BaseAction& record) : CreateInputMaskControl(record) { set_done(false); }
    void finish() { set_done(true); }
};

} // namespace

// "create_input_mask" puts the developer control on control layer 2; the screen lets it go in the
// first update that finds it done (the program's own control is done at once).
TEST_F(InGameScreenTest, TheInputMaskControlIsAttachedAndLetGoOnceDone)
{
    start_game();
    std::vector<std::string> attached;
    const int c = bus().connect(logic::actions::attach_control(), [&](const logic::BaseAction& a) {
        const auto& r = static_cast<const tovak::popcap_game::AttachControlAction&>(a);
        attached.push_back(std::to_string(r.host) + ", " + std::to_string(r.order));
        EXPECT_EQ(r.control, screen->input_mask_creator().get());
    });
    std::shared_ptr<BusyMaskControl> busy;
    kr::set_input_mask_control_maker([&](const logic::BaseAction& record) {
        EXPECT_EQ(record.id, ids::create_input_mask);
        busy = std::make_shared<BusyMaskControl>(record);
        return busy;
    });
    auto object = std::make_shared<logic::BaseScene>("door");
    bus().dispatch(logic::GameEvent(ids::create_input_mask, object));
    ASSERT_TRUE(busy);
    EXPECT_EQ(attached, std::vector<std::string>{"2, 0"});
    EXPECT_EQ(busy->parent(), screen->render_layer(1)); // control layer 2
    system->update();
    EXPECT_EQ(screen->input_mask_creator(), busy);
    busy->finish();
    system->update();
    EXPECT_FALSE(screen->input_mask_creator());
    EXPECT_EQ(busy.use_count(), 1);

    kr::set_input_mask_control_maker(nullptr);
    bus().dispatch(logic::GameEvent(ids::create_input_mask, object));
    EXPECT_TRUE(screen->input_mask_creator());
    system->update();
    EXPECT_FALSE(screen->input_mask_creator());
    EXPECT_EQ(attached.size(), 2u);
    bus().disconnect(c);
}

// F1 mails the current game when the mailer is switched on and the window is not full screen; F10
// toggles the actions debugger's window when there is a debugger.
TEST_F(InGameScreenTest, F1MailsTheGameAndF10TogglesTheDebuggerWindow)
{
    start_game();
    std::vector<logic::BaseGame*> mailed;
    kr::set_saved_game_mailer([&](logic::BaseGame* g) { mailed.push_back(g); });
    key(112);
    EXPECT_TRUE(mailed.empty()); // the mailer is off
    {
        DeveloperSwitches on{"debug/@saved_game_mailer"};
        key(112);
        EXPECT_EQ(mailed, std::vector<logic::BaseGame*>{game.get()});
        app.mIsWindowed = false;
        key(112);
        app.mIsWindowed = true;
        EXPECT_EQ(mailed.size(), 1u);
    }
    kr::set_saved_game_mailer(nullptr);

    key(121); // no debugger: nothing
    struct Window : kr::ActionsDebuggerWindow {
        void set_callback(kr::actions_debugger::ActionsDebuggerCallbackInterface*) override {}
        void show() override { shown = true; }
        void hide() override { shown = false; }
        void log_action(const tovak::popcap_game::NamedProperties&) override {}
        void add_option_name(const std::string&) override {}
        bool is_shown() override { return shown; }
        void set_string_pool(const std::shared_ptr<tovak::BasicStrDup::StaticData>&) override {}
        bool shown = false;
    } window;
    auto debugger = std::make_shared<kr::ActionsDebugger>();
    debugger->set_window(&window);
    kr::set_actions_log(debugger);
    key(121);
    EXPECT_TRUE(window.shown);
    key(121);
    EXPECT_FALSE(window.shown);
    kr::reset_actions_log();
    debugger.reset();
    EXPECT_TRUE(log.empty()); // neither key fires an action
}

// F in design mode writes the profiler's report into "profile.log" in the working folder and
// clears the timings; outside design mode it writes nothing.
TEST_F(InGameScreenTest, TheProfileKeyWritesTheReportInDesignModeOnly)
{
    start_game();
    namespace fs = std::filesystem;
    const fs::path before = fs::current_path();
    const fs::path folder = fs::path(testing::TempDir()) / ("ingame_profile_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::current_path(folder);
    key('F');
    EXPECT_FALSE(fs::exists("profile.log"));
    {
        DeveloperSwitches on{"debug/@design_mode"};
        std::ofstream("profile.log") << "an older report that is much longer than the new one";
        key('F');
    }
    fs::current_path(before);
    std::ifstream in(folder / "profile.log");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("Number of Active Threads: ", 0), 0u) << text;
    EXPECT_EQ(text.find("older"), std::string::npos);
    fs::remove_all(folder);
}

// In design mode the window's caption names the attached scene and goes back to the title when the
// scene is detached; the root control is labelled with the scene either way.
TEST_F(InGameScreenTest, TheCaptionNamesTheSceneInDesignModeAndTheRootIsLabelled)
{
    start_game();
    app.SetTitle(L"Velmora");
    attach_scene();
    EXPECT_EQ(app.GetCaption(), L"Velmora");
    EXPECT_EQ(screen->control().widget_section(), "game");
    EXPECT_EQ(screen->control().widget_name(), "hall");
    DeveloperSwitches on{"debug/@design_mode"};
    attach_scene();
    EXPECT_EQ(app.GetCaption(), L"Velmora - hall");
    EXPECT_EQ(app.mTitle, L"Velmora");
    bus().dispatch(logic::GameEvent(ids::detach_scene, game->scene));
    EXPECT_EQ(app.GetCaption(), L"Velmora");
}

// The pictures the screen draws in every scene (the inventory's items, the panel's back, the hint's
// animation, the clock, an exit's shine under the pointer) are in the groups the screen asks for as
// it is pushed: they load on the loading threads behind the loading screen (all held there at once,
// none on the main thread), and the frames after it take them without loading one themselves.
TEST_F(InGameScreenTest, ThePushedScreenHasItsFirstFramesPicturesLoadOnTheLoadingThreads)
{
    const auto key = [](const std::string& text) { return BasicStrDup(text); };
    testsupport::HeldPictureResources held(8); // a loading thread for each picture, to hold them all at once
    auto& grm = held.grm;
    const auto& loader = held.loader;
    const std::vector<std::pair<std::string, std::string>> first_frame = {
        {"inventory", "data/gui/inventory/key"},
        {"interface", "data/gui/interface/inventory_back"},
        {"game_animations", "data/gui/game_animations/hint_anim.a3d"},
        {"clock", "data/gui/clock/watch"},
        {"scene_exits_shine", "data/gui/scene_exits_shine/to_attic"}};
    for (const auto& [group, path] : first_frame) {
        tovak::resources::Group g{key(group)};
        g.add_resource(key("img"), key(path), key(""));
        grm.publish_group(g);
    }

    host.queued.clear();
    start_game();
    for (const std::string& name : host.queued)
        grm.wait_for(key(name));
    grm.flush_waits();
    ASSERT_TRUE(testsupport::eventually([&] { return loader->held() == int(first_frame.size()); }));
    EXPECT_EQ(loader->main_thread_loads(), 0);
    loader->release();
    ASSERT_TRUE(grm.wait_until_waiting_done());

    for (const auto& [group, path] : first_frame) {
        EXPECT_TRUE(grm.is_group_loaded(key(group))) << group;
        grm.load(key("img"), path, "");
    }
    EXPECT_EQ(loader->loaded(), int(first_frame.size())) << "the first frame loads nothing of its own";
    EXPECT_EQ(loader->main_thread_loads(), 0);
    EXPECT_FALSE(loader->overran());
}
