#include "GameScreenFixture.h"

#include "tovak/popcap/gui/BasicScreen.h"

#include "sexy/WidgetManager.h"

#include "support/DataHome.h"
#include "support/TestSupport.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace gamescreens;

// Writes down the application actions of the session, with the widget manager's width at the time
// (which tells whether the framework's window was made anew before).
struct ActionLog {
    ActionLog(TestApp& app, logic::BaseGameSession& session) : app(app), connections(&session.actions_dispatcher())
    {
        for (const char* name : {"make_app_window", "app_got_focus", "app_lost_focus"})
            connections.add(logic::ActionId(name), [this, name](const logic::BaseAction&) {
                seen.push_back(std::string(name) + " " +
                               std::to_string(this->app.mWidgetManager->mMouseDestRect.mWidth));
            });
    }
    TestApp& app;
    logic::PacketActionRegistrator connections;
    std::vector<std::string> seen;
};

// An application whose screen system makes no session.
class SessionlessApp : public TestApp {
public:
    std::unique_ptr<ui::GameScreenSystem> make_game_screen_system() override
    {
        struct NoSession : ui::GameScreenSystem {
            using GameScreenSystem::GameScreenSystem;
            std::shared_ptr<logic::BaseGameSession> make_game_session() override { return nullptr; }
        };
        return std::make_unique<NoSession>(*this);
    }
};

// The application's full start-up in a folder of its own.
struct AppFolder {
    testsupport::TempDir dir;
    testsupport::DataHome data_home{dir.file("home")};
    std::string previous = win32::current_folder();
    AppFolder() { win32::set_current_folder(dir.path()); }
    ~AppFolder() { win32::set_current_folder(previous); }
};

// The window's re-creation reaches the session after the framework made the window, once (the
// application's session is the running one); the focus changes reach it as they happen.
TEST(GameApp, WindowAndFocusChangesBecomeSessionActions)
{
    AppFolder folder;
    TestApp app;
    app.mWidth = 320;
    app.mHeight = 240;
    app.Init();
    ASSERT_NE(app.game_screen_system(), nullptr);
    ASSERT_NE(app.game_screen_system()->game_session(), nullptr);
    EXPECT_EQ(logic::current_game_session(), app.game_screen_system()->game_session().get());
    ActionLog log(app, *app.game_screen_system()->game_session());
    app.mWidth = 400;
    app.mHeight = 300;
    app.MakeWindow();
    app.LostFocus();
    app.GotFocus();
    EXPECT_EQ(log.seen, (std::vector<std::string>{"make_app_window 400", "app_lost_focus 400", "app_got_focus 400"}));
}

TEST(GameApp, WithoutASessionNothingIsFired)
{
    AppFolder folder;
    SessionlessApp app;
    app.mWidth = 320;
    app.mHeight = 240;
    app.Init();
    ASSERT_NE(app.game_screen_system(), nullptr);
    EXPECT_EQ(app.game_screen_system()->game_session(), nullptr);
    app.MakeWindow();
    app.GotFocus();
    app.LostFocus();
    EXPECT_EQ(app.game_session(), nullptr);
}

// The application ends once the last screen has left the stack.
TEST(GameApp, QuitsOnceTheScreenStackIsEmpty)
{
    AppFolder folder;
    TestApp app;
    EXPECT_TRUE(app.should_quit()); // no screen system yet
    app.mWidth = 320;
    app.mHeight = 240;
    app.Init();
    ui::GameScreenSystem& system = *app.game_screen_system();
    EXPECT_FALSE(app.should_quit()); // the first screen is still to come
    auto screen = std::make_shared<tovak::popcap::BasicScreen>();
    system.push(screen);
    system.update();
    EXPECT_FALSE(app.should_quit());
    screen->close();
    EXPECT_FALSE(app.should_quit());
    system.update();
    EXPECT_TRUE(app.should_quit());
}

} // namespace
