// Which screen system each application makes: the engine's applications through the makers the
// in-game screens' library registers, the title's application its own; and the in-game screen each
// system makes.
#include "titles/velmora/VLApp.h"
#include "titles/velmora/VLGameScreen.h"
#include "titles/velmora/VLMainMenu.h"
#include "titles/velmora/VLScreenSystem.h"

#include "game/gui/engine/EngineScreenSystems.h"
#include "game/gui/engine/KestrelRoadGameScreen.h"

#include "app/Startup.h"
#include "support/DataHome.h"
#include "support/TestSupport.h"
#include "tovak/popcap/gui/Screen.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

namespace kr = tovak::popcap_game::kr_engine;
namespace vl = tovak::popcap_game::velmora;
namespace ui = tovak::popcap_game::gui;

// An application made in a folder of its own.
struct AppFolder {
    testsupport::TempDir dir;
    testsupport::DataHome data_home{dir.file("home")};
    std::string previous = win32::current_folder();
    AppFolder() { win32::set_current_folder(dir.path()); }
    ~AppFolder() { win32::set_current_folder(previous); }
};

TEST(TitleApp, EachApplicationMakesItsScreenSystemAndEachSystemItsInGameScreen)
{
    struct Row {
        const char* name;
        std::function<std::unique_ptr<ui::App>()> make;
        const std::type_info& system;
        const std::type_info& screen;
    };
    const std::vector<Row> rows = {
        {"KestrelRoadApp", [] { return std::make_unique<kr::KestrelRoadApp>(); }, typeid(kr::KestrelRoadScreenSystem),
         typeid(kr::KestrelRoadGameScreen)},
        {"Ferrowick3App", [] { return std::make_unique<kr::Ferrowick3App>(); }, typeid(kr::Ferrowick3ScreenSystem),
         typeid(kr::Ferrowick3GameScreen)},
        {"KRApp", [] { return std::make_unique<kr::KRApp>(); }, typeid(kr::Ferrowick3ScreenSystem),
         typeid(kr::Ferrowick3GameScreen)},
        {"VLApp", [] { return std::make_unique<vl::VLApp>(); }, typeid(vl::VLScreenSystem), typeid(vl::VLGameScreen)},
    };
    for (const Row& row : rows) {
        AppFolder folder;
        std::unique_ptr<ui::App> app = row.make();
        std::unique_ptr<ui::GameScreenSystem> system = app->make_game_screen_system();
        ASSERT_TRUE(system) << row.name;
        const ui::GameScreenSystem& made = *system;
        EXPECT_EQ(typeid(made), row.system) << row.name;
        system->init();
        ASSERT_TRUE(system->game_screen()) << row.name;
        const ui::BaseGameScreen& screen = *system->game_screen();
        EXPECT_EQ(typeid(screen), row.screen) << row.name;
    }
}

// The program's start-up as the title registers it: its application is a VLApp, and the first
// screen, once that application has started, is the title's main menu on its screen stack.
TEST(TitleApp, TheRegistrationMakesAVLAppAndPushesTheMainMenuFirst)
{
    AppFolder folder;
    const tovak::popcap::ApplicationFactory& factory = tovak::popcap::registered_application_factory();
    ASSERT_TRUE(factory);
    std::unique_ptr<tovak::popcap::App> made = factory();
    auto* app = dynamic_cast<vl::VLApp*>(made.get());
    ASSERT_TRUE(app);
    app->mWindowDriverName = "headless";
    app->mWidth = 320;
    app->mHeight = 240;
    app->Init();
    ui::GameScreenSystem* system = app->game_screen_system();
    ASSERT_TRUE(system);
    EXPECT_FALSE(system->top());
    const std::function<void()>& first_screen = tovak::popcap::registered_first_screen();
    ASSERT_TRUE(first_screen);
    first_screen();
    system->run_requests(); // the push is queued
    ASSERT_FALSE(system->screens().empty());
    const tovak::screens::Screen& first = *system->screens().front();
    EXPECT_TRUE(dynamic_cast<const vl::VLMainMenu*>(&first)) << typeid(first).name();
    system->reset();
    // Outside design mode its end writes no property file into its folder (the program's own).
    const std::string program_folder = win32::current_folder();
    made.reset();
    for (const char* file : {"xml/properties.xml", "xml/templates.xml", "xml_en/properties_en.xml"})
        EXPECT_FALSE(testsupport::exists(program_folder + "/" + file)) << file;
}

} // namespace
