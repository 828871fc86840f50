/*
 * Drives a screen system by session actions and direct calls, and checks its pause count, screen
 * stack, cursor and script debugger window. Pushes, attaches and detaches are followed by update()
 * before the tests look at screens(), while pauses, cursors and the session's game are checked
 * right after the action. The cursor and debugger tests also change state of the whole process
 * (working folder, resource manager pointer, library folder) and put it back at their end.
 */
#include "GameScreenFixture.h"

#include "game/logic/Actions.h"
#include "game/logic/Constants.h"

#include "media/CursorImageDrawer.h"
#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceA3d.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "sexy/Image.h"
#include "sexy/ImageLib.h"
#include "tovak/LuaDebugWnd.h"
#include "tovak/popcap/gui/Animation3D.h"
#include "tovak/popcap/gui/BasicScreen.h"
#include "tovak/popcap/gui/Control.h"

#include "support/TestSupport.h"
#include "win32/Folders.h"
#include "win32/Library.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>

namespace {

using namespace gamescreens;
namespace ids = tovak::popcap_game::ids;

class GameScreenSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The qualified call runs only the framework's start-up. The application's own Init()
        // would make a screen system too, and the tests want the TestScreenSystem made on the next
        // line.
        app.Sexy::SexyAppBase::Init();
        system = std::make_unique<TestScreenSystem>(app);
        system->init();
    }
    // Goes through the session's dispatcher, the same road the game's own actions take, so a test
    // also covers the system's connections to it.
    void fire(const logic::ActionId& id) { system->session().actions_dispatcher().dispatch(logic::BaseAction(id)); }
    void set_cursor(const std::string& name)
    {
        system->session().actions_dispatcher().dispatch(tovak::popcap_game::SetCursorEvent(name));
    }

    // The system is made over the application, so it is declared after it and destroyed before it.
    TestApp app;
    std::unique_ptr<TestScreenSystem> system;
};

// Pauses are counted: the session stands still until every pause has been resumed.
TEST_F(GameScreenSystemTest, PausesAreCountedAndFreezeTheSession)
{
    system->update();
    EXPECT_EQ(system->session().updates, 1);
    EXPECT_FLOAT_EQ(system->session().seconds, system->frame_seconds());
    // The action and the direct call feed one count: it goes to 1, then 2, and the first resume
    // brings it back to 1, which is still paused.
    fire(ids::pause);
    system->pause();
    fire(ids::resume);
    EXPECT_TRUE(system->is_paused());
    EXPECT_EQ(system->pause_count(), 1);
    // This update reaches the system but not the session, whose count stays at 1 until the second
    // resume.
    system->update();
    EXPECT_EQ(system->session().updates, 1);
    fire(ids::resume);
    EXPECT_FALSE(system->is_paused());
    system->update();
    EXPECT_EQ(system->session().updates, 2);
}

// An attach without showing leaves the screen pending; the menu's hand-over pushes it once, with
// its layers in the root control.
TEST_F(GameScreenSystemTest, APendingGameScreenIsShownOnce)
{
    auto game = std::make_shared<CountingGame>();
    // The second argument says whether to show the screen at once. With false, the update below
    // must leave the stack empty.
    system->session().attach_game(game, false);
    EXPECT_TRUE(system->is_game_screen_pending());
    system->update();
    EXPECT_TRUE(system->is_empty());
    system->show_pending_game_screen();
    // The second call finds nothing pending any more; were the mark not cleared by the first, two
    // screens would be on the stack.
    system->show_pending_game_screen();
    system->update();
    ASSERT_EQ(system->screens().size(), 1u);
    EXPECT_EQ(system->screens()[0], system->game_screen());
    EXPECT_FALSE(system->is_game_screen_pending());
    EXPECT_TRUE(system->is_game_screen_shown());
    EXPECT_EQ(system->game_screen()->input_handler().parent(), &system->game_screen()->control());
    // A second attach while shown changes nothing.
    system->session().attach_game(std::make_shared<CountingGame>(), true);
    system->update();
    EXPECT_EQ(system->screens().size(), 1u);
}

// The detach has to tell a pending game screen from a shown one. Here the menu is the only screen
// on the stack, so popping without that check would take off the menu.
TEST_F(GameScreenSystemTest, DetachingAPendingGamePopsNothing)
{
    auto menu = std::make_shared<tovak::popcap::BasicScreen>();
    system->push(menu);
    system->session().attach_game(std::make_shared<CountingGame>(), false);
    system->session().detach_game();
    system->update();
    EXPECT_FALSE(system->is_game_screen_pending());
    ASSERT_EQ(system->screens().size(), 1u);
    EXPECT_EQ(system->screens()[0], menu);
}

// The detach takes off the in-game screen and what was opened above it, and leaves the screen
// below it (the menu the game was started from).
TEST_F(GameScreenSystemTest, DetachingTheGameTakesOffTheGameScreenAndThePopupAboveIt)
{
    auto menu = std::make_shared<tovak::popcap::BasicScreen>();
    system->push(menu);
    system->session().attach_game(std::make_shared<CountingGame>(), true);
    system->update();
    auto pause_menu = std::make_shared<tovak::popcap::BasicScreen>();
    system->push_popup(pause_menu);
    system->update();
    // From the bottom: the menu, the game screen, the popup. The detach removes the upper two, so
    // one is left.
    ASSERT_EQ(system->screens().size(), 3u);
    system->session().detach_game();
    // The input handler leaves the control within detach_game() itself, before the update that the
    // stack check waits for.
    EXPECT_EQ(system->game_screen()->input_handler().parent(), nullptr);
    system->update();
    ASSERT_EQ(system->screens().size(), 1u);
    EXPECT_EQ(system->screens()[0], menu);
    EXPECT_FALSE(system->is_game_screen_shown());
}

// The game goes as soon as the action is dispatched, with no update between, and also when its
// screen was never shown.
TEST_F(GameScreenSystemTest, TheSurveyDetachesTheGame)
{
    system->session().attach_game(std::make_shared<CountingGame>(), false);
    fire(logic::ActionId("survey_screen_pushing"));
    EXPECT_FALSE(system->session().game());
}

// Letter case counts here, unlike in resource ids: "Normal" gets 12, as do an unknown name and the
// empty one. Number 12 is where the game cursor's drawer is found in the test below.
TEST(CursorKind, NamesAreComparedExactly)
{
    struct Row {
        const char* name;
        int kind;
    };
    for (const Row& row :
         {Row{"normal", 0}, Row{"hand", 1}, Row{"none", 11}, Row{"Normal", 12}, Row{"lamp", 12}, Row{"", 12}})
        EXPECT_EQ(ui::cursor_kind(row.name), row.kind) << row.name;
}

// The framework's cursors never ask for a drawer; a game cursor is its animation, else its
// picture, else the hand. (A folder of the game resources that holds animations holds nothing
// else, so the two kinds come from two data folders here.)
TEST_F(GameScreenSystemTest, GameCursorsComeFromTheGameResources)
{
    testsupport::TempDir dir;
    const std::string previous_folder = win32::current_folder();
    win32::set_current_folder(dir.path());
    ImageLib::Image picture;
    ASSERT_TRUE(picture.Create(4, 4));
    const std::string key = dir.file("pictures/gui/cursors/key.png");
    testsupport::write_file(key, "");
    ASSERT_TRUE(ImageLib::write_png(key, picture));
    std::filesystem::create_directories(dir.file("data/gui/cursors"));
    std::filesystem::copy_file(std::string(VELMORA_TEST_DATA) +
                                   "/../../demo/packages/data/data/objects/manor/hall/lamp/lamp.a3d",
                               dir.file("data/gui/cursors/lamp.a3d"));
    tovak::resources::GroupResourceManager manager;
    manager.register_loader(Sexy::image_type_name(), std::make_shared<Sexy::ResourceImageLoader>());
    manager.register_loader(tovak::popcap::animation_type_name(), std::make_shared<tovak::popcap::ResourceA3dLoader>());
    manager.set_thread_count(0);
    manager.start("", "", 2);
    tovak::popcap::set_group_resource_manager(&manager);
    {
        // The block ends the life of both GameResources objects before the manager they load
        // through is released.
        auto resources =
            std::make_shared<tovak::popcap_game::GameResources>("data", "data_en", "fonts", "gui", "sounds");
        resources->load_descriptions();
        system->session().set_resources(resources);

        for (const char* name : {"none", "normal", "hand"}) {
            set_cursor(name);
            EXPECT_EQ(app.mCursorNum, ui::cursor_kind(name)) << name;
        }
        EXPECT_TRUE(system->drawers_asked.empty());

        set_cursor("lamp");
        EXPECT_EQ(app.mCursorNum, 12);
        EXPECT_TRUE(std::dynamic_pointer_cast<tovak::popcap::A3DCursorDrawer>(app.GetCursorDrawer(12)));
        auto pictures =
            std::make_shared<tovak::popcap_game::GameResources>("pictures", "pictures_en", "fonts", "gui", "sounds");
        pictures->load_descriptions();
        // The cursor is looked up in the session's present resources, so after this change "key"
        // is found as pictures/gui/cursors/key.png.
        system->session().set_resources(pictures);
        set_cursor("key");
        EXPECT_EQ(app.mCursorNum, 12);
        auto image = std::dynamic_pointer_cast<Sexy::CursorImageDrawer>(app.GetCursorDrawer(12));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->image()->mWidth, 4);
        set_cursor("ghost");
        // With neither animation nor picture the cursor falls back to number 1, the hand. The
        // drawer was still asked for first, which is why "ghost" is in the list below.
        EXPECT_EQ(app.mCursorNum, 1);
        EXPECT_EQ(system->drawers_asked, (std::vector<std::string>{"lamp", "key", "ghost"}));
        // The session belongs to the fixture and outlives this block, so it has to let go of the
        // resources here.
        system->session().set_resources(nullptr);
    }
    tovak::popcap::set_group_resource_manager(nullptr);
    manager.release_all();
    win32::set_current_folder(previous_folder);
}

// F8 shows and hides the script debugger window of the module beside the program. The module is
// never looked for elsewhere: with the program's folder empty F8 does nothing, even though a module
// of that name is already in the process (where a search by name would find it).
TEST_F(GameScreenSystemTest, F8TogglesTheDebuggerWindowOfTheProgramsOwnModuleOnly)
{
    void* module = dlopen((std::string(VELMORA_TEST_MODULES) + "/libLuaDebug.so").c_str(), RTLD_NOW);
    ASSERT_NE(module, nullptr);
    // The module hands out a pointer to its own list of calls. The reference is good only while
    // the module stays loaded, so dlclose() comes after the last look at it.
    auto& calls = *reinterpret_cast<std::vector<std::string>* (*)()>(dlsym(module, "fake_calls"))();
    calls.clear();
    {
        testsupport::TempDir empty;
        const std::string previous = win32::set_library_folder(empty.path());
        // Released before and after this part, so that nothing taken up under one library folder
        // is carried over to the other.
        tovak::lua_debug_wnd::release();
        // Message 0x100 is a key going down and 0x77 is F8.
        system->handle_window_message(0x100, 0x77, 0);
        EXPECT_FALSE(tovak::lua_debug_wnd::instance().is_loaded());
        EXPECT_FALSE(tovak::lua_debug_wnd::instance().is_shown());
        EXPECT_TRUE(calls.empty());
        tovak::lua_debug_wnd::release();
        win32::set_library_folder(previous);
    }
    const std::string previous = win32::set_library_folder(VELMORA_TEST_MODULES);
    system->handle_window_message(0x100, 0x76, 0); // F7
    system->handle_window_message(0x101, 0x77, 0); // F8 let go
    EXPECT_TRUE(calls.empty());
    system->handle_window_message(0x100, 0x77, 0);
    EXPECT_TRUE(tovak::lua_debug_wnd::instance().is_shown());
    system->handle_window_message(0x100, 0x77, 0);
    EXPECT_FALSE(tovak::lua_debug_wnd::instance().is_shown());
    // The callback is set once, before the first show; the second press only hides the window.
    EXPECT_EQ(calls, (std::vector<std::string>{"set_callback", "show", "hide"}));
    tovak::lua_debug_wnd::release();
    dlclose(module);
    win32::set_library_folder(previous);
}

} // namespace
