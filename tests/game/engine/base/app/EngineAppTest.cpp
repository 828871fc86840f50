// The engine's application classes without a window: the maintenance parameters, the platform
// data folders and base property folder, the player's options, closing with a save, the overlay.
#include "game/engine/base/app/EngineApp.h"
#include "game/engine/util/Lookups.h"

#include "game/logic/GameSession.h"
#include "game/scripting/ScriptHost.h"

#include "app/ConfigValue.h"
#include "resources/SoundPlayback.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "win32/MessageBox.h"

#include "support/GlobalGuard.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

using namespace tovak::popcap_game::kr_engine;

namespace {

// Stands in for the running application with two virtuals replaced: the session is whatever
// pointer the test sets, not owned and null until then, and a screen mode switch is written down
// instead of performed, so no window is needed.
class TestApp : public KRApp {
public:
    tovak::popcap_game::logic::BaseGameSession* session = nullptr;
    std::vector<bool> switches; // the windowed argument of every screen mode switch
    tovak::popcap_game::logic::BaseGameSession* game_session() const override { return session; }
    void switch_screen_mode(bool windowed) override { switches.push_back(windowed); }
};

// Catches message boxes for as long as it lives: each request is stored and the call returns at
// once with the chosen answer. The destructor puts back the hook that was there before, so scopes
// can follow one another or nest.
struct Boxes {
    std::vector<win32::MessageBoxRequest> shown;
    // No is the default, so a test has to choose Yes before a confirmed action can run.
    int answer = win32::IDNO;
    win32::MessageBoxHook previous;
    Boxes()
    {
        // The lambda holds this, so the object must stay where it is while the hook is set. The
        // answer is read when a box comes up, which lets a test change it after construction.
        previous = win32::set_message_box_hook([this](const win32::MessageBoxRequest& box) {
            shown.push_back(box);
            return answer;
        });
    }
    ~Boxes() { win32::set_message_box_hook(previous); }
};

// A game whose slot name and leave-time saving are plain fields, so a test can pick the slot to
// look for and turn the save on closing off.
class TestGame : public tovak::popcap_game::logic::BaseGame, public SlotNamed {
public:
    void save(tovak::io::OStream& out) const override { BaseGame::save(out); }
    void load(tovak::io::IStream& in) override { BaseGame::load(in); }
    const char* class_name() const override { return "class enginetest::TestGame"; }
    const std::string& slot_name() const override { return slot; }
    std::string slot = "s";
    bool saved_on_leaving() const override { return saves; }
    bool saves = true;
};

} // namespace

TEST(EngineApp, MaintenanceParameters)
{
    std::vector<std::string> passes;
    LevelMaintenance maintenance;
    // Each step captures its name by value, since the loop variable changes; the pointer itself
    // stays valid because it leads to a string literal. The results go by reference into the
    // vector above.
    for (const char* name : {"a", "b", "c", "d", "e"})
        maintenance.clean_up.push_back([&passes, name] { passes.push_back(name); });
    maintenance.trim_wide_data = [&passes] { passes.push_back("trim"); };
    // Declared after the vector the steps write to, so it is destroyed before that vector is.
    testsupport::Replaced<LevelMaintenance> installed(set_level_maintenance, maintenance);

    {
        Boxes boxes; // answered No: nothing runs, the program goes on
        TestApp app;
        // True means the parameter was recognised, not that the work was done: the answer here is
        // No and nothing runs.
        EXPECT_TRUE(app.handle_command_line_param("-cleanup", ""));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].caption, "Clean up");
        EXPECT_EQ(boxes.shown[0].flags, unsigned(win32::MB_YESNO | win32::MB_ICONQUESTION));
        EXPECT_TRUE(passes.empty());
        EXPECT_FALSE(app.mShutdown);
    }
    {
        Boxes boxes;
        boxes.answer = win32::IDYES;
        TestApp app;
        // The value after the parameter has no effect on the outcome.
        EXPECT_TRUE(app.handle_command_line_param("-cleanup", "ignored"));
        // The steps run in the order in which they were added to the list.
        EXPECT_EQ(passes, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
        // The first box is the question, the second reports that the work is finished.
        ASSERT_EQ(boxes.shown.size(), 2u);
        EXPECT_EQ(boxes.shown[1].caption, "Clean up");
        EXPECT_EQ(boxes.shown[1].text, "Очистка неиспользуемых xml данных успешно завершена");
        EXPECT_TRUE(app.mShutdown);
    }
    {
        Boxes boxes;
        // Trimming asks nothing first: the answer is still No, yet the step runs, the single box
        // is the report, and the application is told to shut down.
        TestApp app;
        // The names from the clean-up block are still in the vector and would spoil the
        // comparison.
        passes.clear();
        EXPECT_TRUE(app.handle_command_line_param("-trim_wide", ""));
        EXPECT_EQ(passes, std::vector<std::string>{"trim"});
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].caption, "Trim wide info");
        EXPECT_EQ(boxes.shown[0].text, "Trim wide complete");
        EXPECT_TRUE(app.mShutdown);
    }
    Boxes boxes;
    TestApp app;
    // Names match exactly: another case, an extra letter, a missing dash or an empty string is
    // refused, and no box comes up.
    for (const char* wrong : {"-CLEANUP", "-cleanupx", "-Trim_wide", "cleanup", ""})
        EXPECT_FALSE(app.handle_command_line_param(wrong, "")) << wrong;
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(EngineApp, PlatformDataFoldersInTheirOrderWhenPresent)
{
    testsupport::TempDir dir;
    const auto previous = std::filesystem::current_path();
    // The folder names are looked up relative to the current directory, so the test moves into the
    // temporary one. The guard is declared after that directory object and therefore moves back
    // out before it is destroyed.
    std::filesystem::current_path(dir.path());
    testsupport::OnScopeExit back([&] { std::filesystem::current_path(previous); });
    for (const char* folder : {"data_X_R_L", "data_X_L", "data_X", "data_Y_L"})
        std::filesystem::create_directories(dir.file(folder));
    // data_X_R does not exist yet and is left out; data_Y_L exists but belongs to another platform
    // name.
    EXPECT_EQ(platform_data_paths("X", "R", "L"), (std::vector<std::string>{"data_X_R_L", "data_X_L", "data_X"}));
    std::filesystem::create_directories(dir.file("data_X_R"));
    // The new folder shows up at once, so presence is checked again on each call. It takes its
    // place between the full name and data_X_L, not the end of the list.
    EXPECT_EQ(platform_data_paths("X", "R", "L"),
              (std::vector<std::string>{"data_X_R_L", "data_X_R", "data_X_L", "data_X"}));
    // With an empty middle part the two names containing R are not tried, though both folders
    // exist.
    EXPECT_EQ(platform_data_paths("X", "", "L"), (std::vector<std::string>{"data_X_L", "data_X"}));
    // Without the first part there is nothing to build a name from, and the list is empty whatever
    // the other two say.
    EXPECT_TRUE(platform_data_paths("", "R", "L").empty());
    EXPECT_EQ(platform_data_paths("Y", "", "L"), std::vector<std::string>{"data_Y_L"});
}

TEST(EngineApp, BasePropertyFolderName)
{
    EXPECT_EQ(base_property_folder_name("X", "R", "L"), "properties_base_X_R_L");
    // An empty middle part keeps its separator, hence the double underscore; the data folder names
    // drop it instead.
    EXPECT_EQ(base_property_folder_name("X", "", "L"), "properties_base_X__L");
    // An empty first part takes the middle one with it: R is given but does not appear.
    EXPECT_EQ(base_property_folder_name("", "R", "L"), "properties_base_L");
}

TEST(EngineApp, UserOptionsSetVolumesAndCursorAndSwitchOnlyWhenTheModeDiffers)
{
    namespace config = tovak::popcap::config;
    TestApp app;
    // A wide shape: at this height 4:3 would be 1024 across.
    app.mWidth = 1280;
    app.mHeight = 768;
    // The settings are shared by the whole process, so their values are kept here and put back on
    // leaving, even when an assertion ends the test early.
    const bool full = config::full_screen.value(), wide = config::wide_screen.value(),
               keep = config::keep_aspect_ratio.value(), cursor = config::custom_cursor.value();
    const unsigned music = config::music_volume.value();
    testsupport::OnScopeExit restore([&] {
        config::full_screen.set(full);
        config::wide_screen.set(wide);
        config::keep_aspect_ratio.set(keep);
        config::custom_cursor.set(cursor);
        config::music_volume.set(music);
    });
    config::full_screen.set(false);
    config::wide_screen.set(true);
    config::keep_aspect_ratio.set(false);
    config::custom_cursor.set(true);
    config::music_volume.set(50);
    // These two fields agree with the settings above: windowed goes with full screen off, a
    // stretched picture with the aspect ratio not kept. Together with the wide size they leave no
    // reason to switch.
    app.mIsWindowed = true;
    app.mStretchPicture = true;
    app.apply_user_options();
    EXPECT_TRUE(app.switches.empty());
    EXPECT_EQ(tovak::popcap::music_volume(), 50);
    EXPECT_TRUE(app.mCustomCursorsEnabled);
    EXPECT_FALSE(app.mIs3x4);

    config::custom_cursor.set(false);
    config::music_volume.set(0);
    app.apply_user_options(); // nothing changed for the screen, the rest is set again
    EXPECT_TRUE(app.switches.empty());
    EXPECT_EQ(tovak::popcap::music_volume(), 0);
    EXPECT_FALSE(app.mCustomCursorsEnabled);

    config::full_screen.set(true);
    app.apply_user_options();
    // What is recorded is the windowed argument, so going to full screen reads false.
    EXPECT_EQ(app.switches, std::vector<bool>{false});
    // Emptied so that the next check sees only the switch caused by the shape.
    app.switches.clear();
    config::full_screen.set(false);
    config::wide_screen.set(false); // the window is wide: the shape changes
    app.apply_user_options();
    // Full screen is off again, so the argument is true: the window stays a window and the switch
    // comes from the 4:3 shape alone.
    EXPECT_EQ(app.switches, std::vector<bool>{true});
    EXPECT_TRUE(app.mIs3x4);
    // The guard restores the stored setting; the volume in use is still 0 from the last two calls
    // and is raised separately.
    tovak::popcap::set_music_volume(100);
}

// The running application is the engine's: the engine's look-ups (its current game and scene, the
// cursor the inventory sets over an item) reach the session of the application's screens.
TEST(EngineApp, TheRunningApplicationIsTheEnginesAndHandsItTheSessionOfItsScreens)
{
    testsupport::TempDir dir;
    TestApp app;
    KestrelRoadGameSession session(dir.path());
    app.session = &session;
    ASSERT_EQ(tovak::popcap::App::instance(), &app);
    // The same object is reached by a cast across from the App base to the EngineApplication base,
    // which needs the run-time type.
    EXPECT_EQ(engine_application(), dynamic_cast<EngineApplication*>(static_cast<tovak::popcap::App*>(&app)));
    // Had the cast failed, both sides above could be null and still compare equal; this rules that
    // out.
    EXPECT_TRUE(engine_application());
    // The free function goes through the running application to the overridden game_session(), so
    // it returns the pointer set in this test.
    EXPECT_EQ(game_session(), &session);
}

TEST(EngineApp, ClosingSavesTheGameInPlayAndDetachesIt)
{
    testsupport::TempDir dir;
    TestApp app;
    // can_close() also does the saving, so each call below is a step of the test and not a mere
    // question. It answers true in each case here.
    EXPECT_TRUE(app.can_close()); // no session
    KestrelRoadGameSession session(dir.path());
    app.session = &session;
    EXPECT_TRUE(app.can_close()); // no game, no player: nothing saved
    EXPECT_TRUE(testsupport::list_folder(dir.path()).empty());

    auto game = std::make_shared<TestGame>();
    session.attach_game(game, true);
    EXPECT_TRUE(app.can_close()); // a game without a player
    // With nobody to save for, the game is left attached, not dropped unsaved.
    EXPECT_EQ(session.game(), game);

    session.set_user(std::make_shared<tovak::popcap_game::logic::User>(u"Ann", "0"));
    // Now there is both a game and a player: the game is written under its slot name "s" for that
    // player and then detached.
    EXPECT_TRUE(app.can_close());
    EXPECT_EQ(session.game(), nullptr);
    EXPECT_TRUE(session.saved_game_exists("s", session.user()));

    // A game that never saves itself (a replay from the bonus content) was saved by the close all the
    // same, over the player's save of the slot: it only goes.
    session.delete_saved_game("s", session.user());
    auto replay = std::make_shared<TestGame>();
    replay->saves = false;
    session.attach_game(replay, true);
    EXPECT_TRUE(app.can_close());
    EXPECT_EQ(session.game(), nullptr);
    // The earlier save was deleted before this close, so a file in the slot could only have come
    // from the replay.
    EXPECT_FALSE(session.saved_game_exists("s", session.user()));
}

TEST(EngineApp, OverlayLineShowsTheScriptHeapInKilobytes)
{
    TestApp app;
    tovak::popcap_game::close_script_state(); // one an earlier test left open
    // With no script state open the line still appears and reads zero.
    EXPECT_EQ(app.debug_overlay_text(), "Lua mem: 0");
    tovak::popcap_game::create_script_state();
    testsupport::OnScopeExit close([] { tovak::popcap_game::close_script_state(); });
    // The first digit may not be 0, so a newly created state must already count for at least one
    // whole kilobyte.
    EXPECT_TRUE(std::regex_match(app.debug_overlay_text(), std::regex("Lua mem: [1-9][0-9]*")))
        << app.debug_overlay_text();
}

namespace {

// Notes what the debugger asks of its window. Null arguments get their own text, so taking a
// callback away can be told from setting one, and the order of the calls is kept.
struct RecordingWindow : ActionsDebuggerWindow {
    void set_callback(actions_debugger::ActionsDebuggerCallbackInterface* callback) override
    {
        calls.push_back(callback ? "set_callback" : "set_callback(null)");
    }
    void show() override { shown = true; }
    void hide() override { shown = false; }
    void log_action(const tovak::popcap_game::NamedProperties& record) override { logged.push_back(record.name.str()); }
    void add_option_name(const std::string& name) override { options.push_back(name); }
    bool is_shown() override { return shown; }
    void set_string_pool(const std::shared_ptr<tovak::BasicStrDup::StaticData>& pool) override
    {
        calls.push_back(pool ? "set_string_pool" : "set_string_pool(null)");
    }
    std::vector<std::string> calls;
    std::vector<std::string> options;
    std::vector<std::string> logged;
    bool shown = false;
};

} // namespace

// The debugger logs nothing without a window (no module beside the tests, and a second load does
// not try again); a window gets the callback, the string pool and the nine option names, then
// every record; destruction takes the callback back.
TEST(EngineApp, TheActionsDebuggerHandsEveryRecordToItsWindow)
{
    // Lives outside the inner block because the debugger calls it once more from its destructor.
    RecordingWindow window;
    {
        ActionsDebugger debugger;
        EXPECT_FALSE(debugger.load());
        EXPECT_FALSE(debugger.load());
        const tovak::popcap_game::NamedProperties show(tovak::BasicStrDup(std::string("show_object")));
        // This record is dropped, not kept for later: the list checked further down starts with
        // the one logged after the window is set.
        debugger.log(show);
        debugger.toggle(); // nothing without a window
        debugger.set_window(&window);
        // The callback comes first, then a pool that is not null.
        EXPECT_EQ(window.calls, (std::vector<std::string>{"set_callback", "set_string_pool"}));
        EXPECT_EQ(window.options, (std::vector<std::string>{"scene_name", "active", "execute_once", "conditions",
                                                            "marked_for_hint_conditions", "conditions_prop_base",
                                                            "marked_for_hint_conditions_prop_base", "prop_base",
                                                            "property_manager_id"}));
        debugger.log(show);
        debugger.log(tovak::popcap_game::NamedProperties(tovak::BasicStrDup(std::string("hide_object"))));
        EXPECT_EQ(window.logged, (std::vector<std::string>{"show_object", "hide_object"}));
        // Toggling goes by turns: the window starts hidden, so the first call shows it and the
        // second hides it.
        debugger.toggle();
        EXPECT_TRUE(window.shown);
        debugger.toggle();
        EXPECT_FALSE(window.shown);
    }
    EXPECT_EQ(window.calls.back(), "set_callback(null)");
}
