/*
 * Gives each menu test its own temporary folder, application, host, skin and screen system. SetUp
 * writes the settings files, installs the property selecter, skin, host and statistics poster, and
 * then starts the system. TearDown destroys the system first and clears those hooks after it, so
 * that none still points into a finished test. Statistics events and the system's popup and pop
 * requests go into the same log in the order they happen, so a test can compare whole sequences.
 * Stack requests wait until frame() or run_requests() runs them.
 */
#pragma once
// The menu screens' tests: a game application in a headless window with a game screen system and
// a session, the layout properties of a test file (the language manager is the same file), a skin
// of texts, the publisher settings of a test file, and the statistics events and stack requests
// written down in one log.
#include "game/gui/base/BaseGameScreen.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/GameScreenSystem.h"
#include "game/gui/base/GuiApp.h"
#include "game/gui/base/MessageBoxScreen.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameSession.h"
#include "game/logic/Publisher.h"

#include "properties/popcap/PropertyManagerSelecter.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/SkinAccess.h"

#include "support/TestSupport.h"
#include "tests/tovak/popcap/gui/TableSkin.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace menustest {

namespace ui = tovak::popcap_game::gui;
namespace logic = tovak::popcap_game::logic;
namespace popcap = tovak::popcap;
using Log = std::vector<std::string>;

// Writes down its screen-mode switches as "switch(windowed, 3-D, force)".
class TestApp : public ui::App {
public:
    // Set in the constructor, so that the driver is chosen before SetUp calls Init.
    TestApp() { mWindowDriverName = "headless"; }
    void SwitchScreenMode(bool windowed, bool is_3d, bool force) override
    {
        auto b = [](bool on) { return std::string(on ? "true" : "false"); };
        switches.push_back("switch(" + b(windowed) + ", " + b(is_3d) + ", " + b(force) + ")");
        // The base method is not called: the flag follows the request, but no window is switched.
        mIsWindowed = windowed;
    }
    std::vector<std::string> switches;
};

// Keeps a host installed for the length of a scope. The destructor installs null, not the host
// that was there before, so scopes must not be nested.
struct HostScope {
    explicit HostScope(popcap::GuiHost* host) { popcap::GuiHost::install(host); }
    ~HostScope() { popcap::GuiHost::install(nullptr); }
};

class TestGameScreen : public ui::BaseGameScreen {
public:
    using BaseGameScreen::BaseGameScreen;
    std::shared_ptr<popcap::GrmLoadingScreen> make_loading_screen() override { return nullptr; }
};

class TestSystem : public ui::GameScreenSystem {
public:
    // With a profiles folder the session is the title's, with its players.
    TestSystem(popcap::App& app, Log& log, std::string profiles = {})
        : GameScreenSystem(app), log_(log), profiles_(std::move(profiles))
    {}
    std::shared_ptr<logic::BaseGameSession> make_game_session() override
    {
        // A test that casts the session to the title's class has to pass a folder; with an empty
        // string it gets a plain BaseGameSession.
        if (!profiles_.empty())
            return std::make_shared<tovak::popcap_game::kr_engine::Ferrowick3GameSession>(profiles_);
        return std::make_shared<logic::BaseGameSession>();
    }
    std::shared_ptr<ui::BaseGameScreen> make_game_screen() override { return std::make_shared<TestGameScreen>(*this); }
    std::shared_ptr<Sexy::BaseCursorDrawer> make_cursor_drawer(const std::string&) override { return nullptr; }
    void on_popup_requested(const ScreenPtr& screen) override
    {
        // A message box is logged with its name, as in "popup box cant_create_user_screen";
        // another screen gives "popup screen".
        auto* box = dynamic_cast<const ui::MessageBoxScreen*>(screen.get());
        log_.push_back("popup " + (box ? "box " + box->name() : std::string("screen")));
    }
    void on_pop_requested() override { log_.push_back("pop"); }

private:
    // Held by reference, so the log has to outlive the system; MenusTest declares it earlier for
    // that.
    Log& log_;
    std::string profiles_;
};

class MenusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        write_properties("<root/>");
        write_publisher("");
        popcap::SkinAccess::install(&skin, &skin);
        // The qualified call runs SexyAppBase's own Init, past an override in a derived class.
        app.Sexy::SexyAppBase::Init();
        scope.emplace(&host);
        // The lambda captures the fixture, so TearDown has to take the poster away again.
        tovak::popcap_game::kr_engine::set_statistics_poster(
            [this](const std::string& e) { log.push_back("event " + e); });
        system = std::make_unique<TestSystem>(app, log);
        system->init();
    }
    void TearDown() override
    {
        // Goes first, while the host, the skin and the properties its screens may use are still
        // installed.
        system.reset();
        scope.reset();
        tovak::popcap_game::kr_engine::set_statistics_poster(nullptr);
        popcap::SkinAccess::install(nullptr, nullptr);
        popcap::PropertyManagerSelecter::set_instance(nullptr);
        write_publisher("");
    }
    void write_properties(const std::string& xml)
    {
        testsupport::write_file(dir.file("menus.xml"), xml);
        auto selecter = std::make_shared<popcap::PropertyManagerSelecter>();
        selecter->add(popcap::common_property_manager_id, dir.file("menus.xml"));
        selecter->add_alias(popcap::common_property_manager_id, popcap::lang_property_manager_id);
        // The new selecter replaces the former one, so a test can call this again before it opens
        // a screen.
        popcap::PropertyManagerSelecter::set_instance(selecter);
    }
    void write_publisher(const std::string& edition)
    {
        testsupport::write_file(dir.file("app.xml"), "<app edition=\"" + edition + "\"/>");
        tovak::popcap_game::kr_engine::read_publisher_settings(dir.file("app.xml"));
    }
    // Runs the stack's requests and one update.
    void frame()
    {
        // The first run puts waiting screens on the stack before the update; the second carries
        // out what the update itself requested.
        system->run_requests();
        system->update();
        system->run_requests();
    }

    testsupport::TempDir dir;
    guitest::TableSkin skin;
    TestApp app;
    popcap::GuiHost host;
    std::optional<HostScope> scope;
    Log log;
    std::unique_ptr<TestSystem> system;
};

} // namespace menustest
