#include "tests/devtools/editor/EditorFixture.h"

#include "devtools/editor/EditorMenu.h"

#include "game/engine/actions/ActionsLog.h"
#include "game/engine/base/app/EngineApp.h"
#include "game/engine/base/data/EngineActions.h"
#include "game/engine/base/data/LevelData.h"
#include "game/engine/objects/SceneMarkObjects.h"
#include "game/gui/engine/MainMenuScreen.h"
#include "game/logic/ActionNames.h"
#include "game/logic/GameSession.h"

#include "game/engine/base/data/LevelPaths.h"
#include "properties/popcap/PropertyWnd.h"
#include "properties/popcap/PropertyWndInfoHolder.h"
#include "support/TestSupport.h"
#include "win32/MessageBox.h"

#include <algorithm>

namespace editortest {
namespace {

const std::string modules = VELMORA_EDITOR_MODULES;

// Whether the module of the folder is in the process now.
bool loaded(const std::string& file)
{
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (module)
        dlclose(module);
    return module != nullptr;
}

// The link to the dialogs module: made once and only in design mode; both dialogs or none; the
// release takes the callback back and lets the module go.
class DialogsModule : public testing::Test {
protected:
    void SetUp() override { previous = win32::set_library_folder(modules); }
    void TearDown() override
    {
        kr::MfcExtentionsLink::forget();
        win32::set_library_folder(previous);
    }
    std::string previous;
};

TEST_F(DialogsModule, LoadsOnceInDesignModeOnly)
{
    EXPECT_EQ(kr::MfcExtentionsLink::instance(), nullptr);
    {
        DeveloperSwitches design{"debug/@design_mode"};
        EXPECT_EQ(kr::MfcExtentionsLink::instance(), nullptr); // tried once, outside design mode
    }
    EXPECT_FALSE(loaded(modules + "/libmfc_extentions.so"));
    kr::MfcExtentionsLink::forget();

    DeveloperSwitches design{"debug/@design_mode"};
    kr::MfcExtentionsLink* link = kr::MfcExtentionsLink::instance();
    ASSERT_TRUE(link);
    EXPECT_EQ(kr::MfcExtentionsLink::instance(), link);
    EXPECT_TRUE(link->conditions_dialog());
    EXPECT_TRUE(link->text_dialog());
    EXPECT_EQ(FakeDialogs::calls(), std::vector<std::string>{"set_callback"});

    // Released: the callback taken back, then the module unloaded (a handle of the test's keeps it
    // readable until then).
    void* keep = dlopen((modules + "/libmfc_extentions.so").c_str(), RTLD_NOW);
    kr::release_editing_dialogs_module();
    EXPECT_EQ(FakeDialogs::calls(), (std::vector<std::string>{"set_callback", "set_callback(null)"}));
    dlclose(keep);
    EXPECT_FALSE(loaded(modules + "/libmfc_extentions.so"));
    EXPECT_EQ(kr::MfcExtentionsLink::instance(), nullptr); // not tried again
}

TEST_F(DialogsModule, AMissingTextDialogLeavesNoLink)
{
    win32::set_library_folder(modules + "/no_text");
    DeveloperSwitches design{"debug/@design_mode"};
    EXPECT_EQ(kr::MfcExtentionsLink::instance(), nullptr);
    EXPECT_FALSE(loaded(modules + "/no_text/libmfc_extentions.so"));
    std::string text = "kept";
    EXPECT_FALSE(kr::ask_text(text));
    EXPECT_EQ(text, "kept");
}

// Ctrl+R with the module: the dialog shows the hall's start conditions of the four kinds with
// their state now and the accepted flags become the game's state.
class DialogsInGame : public HallGame {
protected:
    DeveloperSwitches design{"debug/@design_mode"};
};

TEST_F(DialogsInGame, TheStartConditionsDialogAppliesTheAcceptedFlags)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(kr::editing_dialogs_module());
    ASSERT_TRUE(kr::game_conditions_dialog());
    FakeDialogs::conditions() = {{true, std::vector<uint8_t>(64, 1)}};
    system->game_session()->actions_dispatcher().dispatch(
        kr::FlagAction(tovak::popcap_game::ids::restart_current_scene, true));
    const std::vector<mfc::GameConditionEntry> shown = FakeDialogs::shown();
    ASSERT_FALSE(shown.empty());
    for (const mfc::GameConditionEntry& entry : shown)
        EXPECT_TRUE(entry.kind == "marks" || entry.kind == "global_marks" || entry.kind == "object_visibility" ||
                    entry.kind == "global_inventory_items")
            << entry.kind;
    // Every mark entry now holds: the scene's marks in its marks holder, the global ones in the game.
    const auto holder = scene()->key_holder();
    for (const mfc::GameConditionEntry& entry : shown) {
        if (entry.kind == "global_marks") {
            EXPECT_TRUE(game->has_global_mark(entry.name)) << entry.name;
        }
        if (entry.kind == "marks" && holder) {
            EXPECT_TRUE(holder->has_mark(entry.name)) << entry.name;
        }
    }
    // Cancelled, nothing changes.
    FakeDialogs::conditions() = {{false, std::vector<uint8_t>(64, 0)}};
    system->game_session()->actions_dispatcher().dispatch(
        kr::FlagAction(tovak::popcap_game::ids::restart_current_scene, true));
    for (const mfc::GameConditionEntry& entry : shown) {
        if (entry.kind == "global_marks") {
            EXPECT_TRUE(game->has_global_mark(entry.name)) << entry.name;
        }
        if (entry.kind == "marks" && holder) {
            EXPECT_TRUE(holder->has_mark(entry.name)) << entry.name;
        }
    }
}

// The main menu registers the editor's pair with the property window in design mode; the window's
// list and command requests reach it.
TEST_F(DialogsInGame, TheMenuRegistersThePairWithTheWindow)
{
    tovak::popcap::PropertyWnd::destroy_instance();
    ASSERT_TRUE(tovak::popcap::PropertyWnd::instance().is_available());
    kr::MainMenuScreen menu(*system);
    EXPECT_GE(menu.editor_hooks_id(), 0);
    ASSERT_TRUE(start());
    tovak::popcap::PropertyWndCallback& window = tovak::popcap::PropertyWnd::instance().callback();
    const std::vector<std::string>* entries = window.list_values("root/scenes/hall/stored_actions/on_visit");
    ASSERT_TRUE(entries);
    const auto registered = std::count(entries->begin(), entries->end(), std::string("Do actions"));
    EXPECT_GE(registered, 1); // the title's own menu may hold a registration too
    const int before = game->counter("hall_entries");
    window.run_command("Do actions", "root/scenes/hall/stored_actions/on_visit");
    frame();
    EXPECT_EQ(game->counter("hall_entries"), before + registered);
    tovak::popcap::PropertyWnd::destroy_instance();
}

// A menu made in design mode registers each "inventory/" picture as the preview of its item's image
// id, drawn from the current game's resources.
TEST_F(DialogsInGame, TheMenuRegistersTheInventoryPreviews)
{
    ASSERT_TRUE(start());
    tovak::popcap::PropertyWndInfoHolder::create();
    {
        kr::MainMenuScreen menu(*system);
        tovak::popcap::PropertyWndInfoHolder* previews = tovak::popcap::PropertyWndInfoHolder::instance();
        ASSERT_TRUE(previews);
        const auto size = previews->preview_size(kr::inventory_image_id("inventory/key"), 1);
        ASSERT_TRUE(size);
        EXPECT_GT(size->width, 0);
        EXPECT_GT(size->height, 0);
    }
    tovak::popcap::PropertyWndInfoHolder::destroy();
}

// The actions debugger: one load; the callback, the string pool and the nine option names; every
// action run reaches the window; F10 shows and hides by the window's state; the callback opens a
// node of a known manager in the property window only.
class ActionsDebuggerModule : public HallGame {};

std::vector<std::string>& debugger_calls()
{
    void* module = dlopen((modules + "/libactions_debugger.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    auto* calls = reinterpret_cast<std::vector<std::string>* (*)()>(dlsym(module, "fake_calls"))();
    dlclose(module);
    return *calls;
}

TEST_F(ActionsDebuggerModule, LogsEveryActionAndOpensNodes)
{
    ASSERT_TRUE(start());
    {
        auto debugger = std::make_shared<kr::ActionsDebugger>();
        ASSERT_TRUE(debugger->load());
        EXPECT_TRUE(debugger->load());
        std::vector<std::string> expected{"set_callback", "set_string_pool"};
        for (const char* name :
             {"scene_name", "active", "execute_once", "conditions", "marked_for_hint_conditions",
              "conditions_prop_base", "marked_for_hint_conditions_prop_base", "prop_base", "property_manager_id"})
            expected.push_back(std::string("add_option_name ") + name);
        EXPECT_EQ(debugger_calls(), expected);
        debugger_calls().clear();

        kr::set_actions_log(debugger);
        kr::editor_menu_command("Do actions", "root/scenes/hall/stored_actions/on_visit");
        EXPECT_EQ(debugger_calls(), std::vector<std::string>{"log_action inc_counter"});
        debugger->toggle();
        debugger->toggle();
        EXPECT_EQ(debugger_calls(), (std::vector<std::string>{"log_action inc_counter", "show", "hide"}));
        kr::reset_actions_log();

        // The window's callback: nothing while the property window is down, nor for an unknown
        // manager or node; else the node is selected.
        auto& callback = debugger->callback();
        tovak::popcap::PropertyWnd::destroy_instance();
        win32::set_library_folder(modules + "/no_text");
        callback.open_property("root/scenes/hall/objects/door", "hall"); // no property window here
        EXPECT_FALSE(tovak::popcap::PropertyWnd::instance().is_available());
        tovak::popcap::PropertyWnd::destroy_instance();
        win32::set_library_folder(modules);
        ASSERT_TRUE(tovak::popcap::PropertyWnd::instance().is_available());
        std::list<tovak::properties::Properties*> selection;
        callback.open_property("root/scenes/hall/objects/door", "no_such_manager");
        callback.open_property("root/scenes/hall/objects/no_such_node", "hall");
        tovak::popcap::PropertyWnd::instance().selection(selection);
        EXPECT_TRUE(selection.empty());
        callback.open_property("root/scenes/hall/objects/door", "hall");
        EXPECT_TRUE(tovak::popcap::PropertyWnd::instance().selection(selection));
        ASSERT_EQ(selection.size(), 1u);
        EXPECT_EQ(selection.front()->path().str(), "root/scenes/hall/objects/door");
        tovak::popcap::PropertyWnd::destroy_instance();
    }
    // Without the module: no debugger, so no actions log and F10 finds nothing to toggle.
    win32::set_library_folder(modules + "/no_text");
    kr::ActionsDebugger none;
    EXPECT_FALSE(none.load());
    EXPECT_EQ(none.window(), nullptr);
}

} // namespace
} // namespace editortest
