// The base main menu's start-up on a headless game application: the menu shown in the frame that
// first finds the loading over, the plain background, the logo screen above it, the intro played
// before the menu and released when the menu leaves.
#include "game/gui/base/BaseMainMenuScreen.h"
#include "game/gui/base/BaseIntro.h"
#include "game/gui/base/MainIntroLoader.h"
#include "game/gui/base/MenuIntroBackgoundControl.h"
#include "game/render/BaseProgressRenderable.h"
#include "game/render/ImageRenderable.h"

#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/LogoScreen.h"

#include "GameScreenFixture.h"
#include "support/GlobalGuard.h"
#include "support/TestSupport.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace gamescreens;
namespace popcap = tovak::popcap;

// A GUI host whose loading is over whenever the test says so. `done` starts as true, so a test
// that wants to see a loading phase has to clear it before the menu is pushed. Queued group names
// are kept in call order, duplicates included.
struct LoadingHost : popcap::GuiHost {
    bool finish_loading() override { return done; }
    void queue_resource_group(const std::string& name) override { queued.push_back(name); }
    // Reports no time and no items and returns false; the count of starts is the only thing that
    // changes here.
    bool start_loading(int64_t& estimate, int& count) override
    {
        estimate = 0;
        count = 0;
        ++starts;
        return false;
    }
    bool done = true;
    int starts = 0;
    std::vector<std::string> queued;
};

// Keeps the host installed for the life of the scope. The destructor installs null and not the
// host that was there before, so an inner scope would leave an outer one without its host.
struct HostScope {
    explicit HostScope(popcap::GuiHost* host) { popcap::GuiHost::install(host); }
    ~HostScope() { popcap::GuiHost::install(nullptr); }
};

// An intro that ends after its length of updates.
class CountedIntro : public ui::BaseIntro {
public:
    explicit CountedIntro(float length) : length_(length) {}
    void update(float seconds) override { played_ += seconds; }
    void draw(Sexy::Graphics&) override {}
    // Reaching the length exactly already counts as finished. Both out pointers may be null and
    // are written only when the result is true. With a length of 0.05 and two updates of 0.03, the
    // first call after one update gives false, and after the second it gives true with an overrun
    // of about 0.01.
    bool is_finished(float* overrun, bool* skipped) override
    {
        if (played_ < length_)
            return false;
        if (overrun)
            *overrun = played_ - length_;
        if (skipped)
            *skipped = false;
        return true;
    }
    // Refuses every skip, so only played time can end this intro.
    bool skip(bool) override { return false; }

private:
    float length_;
    float played_ = 0;
};

// Loading and preparing are merely counted; `loaded` changes only when the test sets it, which
// lets a test hold the menu in the phase before the intro.
class ReadyLoader : public ui::MainIntroLoader {
public:
    void load() override { ++loads; }
    void prepare() override { ++prepares; }
    void reset() override {}
    void unload() override {}
    bool is_loaded() const override { return loaded; }
    // Each call makes a new intro with nothing played yet, so two callers never share progress.
    std::shared_ptr<ui::BaseIntro> intro() const override { return std::make_shared<CountedIntro>(0.05f); }
    bool loaded = false;
    int loads = 0;
    int prepares = 0;
};

// Writes down what the base asks of it.
class TestMenu : public ui::BaseMainMenuScreen {
public:
    using BaseMainMenuScreen::BaseMainMenuScreen;
    std::shared_ptr<popcap::GrmLoadingScreen> make_loading_screen() override { return nullptr; }
    // The test keeps its own share of the loader. It can flip `loaded` later and still read the
    // counters after the menu's `intro_loader()` has become null.
    std::shared_ptr<ui::MainIntroLoader> make_intro_loader(const std::string& path) override
    {
        intro_path = path;
        loader = std::make_shared<ReadyLoader>();
        return loader;
    }
    void build_menu(popcap::Control&) override { log.push_back("build"); }
    void on_intro_started() override { log.push_back("intro started"); }
    void on_intro_finished() override { log.push_back("intro finished"); }
    void on_menu_shown() override { log.push_back("shown"); }
    // Stores the request as the name, a space and the priority, such as "loading 3", and loads
    // nothing. These requests therefore stay apart from the groups that reach
    // `LoadingHost::queued`.
    void request_group(const std::string& name, int priority) override
    {
        requests.push_back(name + " " + std::to_string(priority));
    }

    std::string intro_path;
    std::shared_ptr<ReadyLoader> loader;
    std::vector<std::string> log;
    std::vector<std::string> requests;
};

class BaseMainMenuTest : public ::testing::Test {
protected:
    // The host is installed before the system and the menu are made. The menu is not pushed here,
    // because the tests set its intro, its logo flag or the host's `done` first.
    void SetUp() override
    {
        app.Sexy::SexyAppBase::Init();
        scope.emplace(&host);
        system = std::make_unique<TestScreenSystem>(app);
        system->init();
        menu = std::make_shared<TestMenu>(*system);
    }
    // Runs against the order of SetUp: the menu refers to the system, so the fixture's share of it
    // goes first, and the host stays installed until both are released.
    void TearDown() override
    {
        menu.reset();
        system.reset();
        scope.reset();
    }
    // Runs the requests at once, so a test can check what the push itself caused before any frame
    // is updated.
    void push()
    {
        system->push(menu);
        system->run_requests();
    }

    TestApp app;
    LoadingHost host;
    std::optional<HostScope> scope;
    std::unique_ptr<TestScreenSystem> system;
    std::shared_ptr<TestMenu> menu;
};

TEST_F(BaseMainMenuTest, WithoutIntroAndLogoTheMenuShowsInTheFrameThatFindsTheLoadingOver)
{
    // Must come before the push, or the first update would already find the loading over.
    host.done = false;
    push();
    EXPECT_EQ(menu->resource_group(), "main_menu");
    EXPECT_EQ(host.queued, std::vector<std::string>{"main_menu"});
    EXPECT_EQ(host.starts, 1);
    EXPECT_EQ(system->screens().size(), 1u); // no logo screen
    system->update();
    system->update();
    EXPECT_TRUE(menu->log.empty());
    EXPECT_FALSE(menu->menu_control().is_visible());
    EXPECT_NE(menu->background_control().progress(), nullptr); // the progress while loading

    host.done = true;
    system->update();
    // The background ends the (empty) intro phase before the menu is built.
    EXPECT_EQ(menu->log, (std::vector<std::string>{"intro finished", "build", "shown"}));
    EXPECT_TRUE(menu->menu_shown());
    EXPECT_TRUE(menu->menu_control().is_visible());
    EXPECT_EQ(menu->background_control().progress(), nullptr);
    // The whole list is compared, so "main_menu" must not appear in it: without an intro that
    // group goes through the host's queue.
    EXPECT_EQ(menu->requests, std::vector<std::string>{"common_resources 1"});
    system->update();
    EXPECT_EQ(menu->log.size(), 3u); // shown once
}

TEST_F(BaseMainMenuTest, TheBaseBackgroundFillsTheScreenWithTheMenuBlue)
{
    const std::shared_ptr<tovak::popcap_game::BaseRenderable> made = menu->make_background_renderable();
    auto* renderable = dynamic_cast<tovak::popcap_game::ImageRenderable*>(made.get());
    ASSERT_NE(renderable, nullptr);
    ASSERT_NE(renderable->image(), nullptr);
    EXPECT_EQ(renderable->image()->GetWidth(), menu->control().dimensions().width());
    EXPECT_EQ(renderable->image()->GetHeight(), menu->control().dimensions().height());
    Sexy::MemoryImage canvas(menu->control().dimensions().width(), menu->control().dimensions().height());
    Sexy::Graphics g(&canvas);
    renderable->draw(g);
    // Samples the first, the middle and the last pixel, so a picture that stops short of the far
    // edges is noticed. Pixels lie row by row: on an 800 by 600 canvas the last one is 599 * 800 +
    // 799 = 479999.
    for (const auto& [x, y] : {std::pair{0, 0},
                               {canvas.GetWidth() / 2, canvas.GetHeight() / 2},
                               {canvas.GetWidth() - 1, canvas.GetHeight() - 1}})
        EXPECT_EQ(canvas.GetBits()[y * canvas.GetWidth() + x], Sexy::Color(32, 117, 182, 255).ToInt()) << x << "," << y;
}

TEST_F(BaseMainMenuTest, TheLogoScreenGoesAboveTheMenuWaitingForTheIntro)
{
    testsupport::TempDir dir; // the logo screen looks for logos in the working folder
    const std::string before = win32::current_folder();
    win32::set_current_folder(dir.path());
    // The working folder belongs to the whole process, so it is put back even when an ASSERT
    // leaves the test early. Being declared after `dir`, this guard runs first, and the temporary
    // folder is no longer the current one when it is removed.
    testsupport::OnScopeExit back([&] { win32::set_current_folder(before); });
    menu->set_show_logo(true);
    push();
    // A second run, after the one inside `push()`, handles requests made while the menu itself was
    // being brought on.
    system->run_requests();
    ASSERT_EQ(system->screens().size(), 2u);
    auto* logo = dynamic_cast<popcap::DefaultLogoScreen*>(system->top().get());
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->required_groups(), std::set<std::string>{"main_menu_intro"});
    EXPECT_FLOAT_EQ(logo->show_time(), 2.0f);
    EXPECT_FLOAT_EQ(logo->fade_time(), 1.5f);
    EXPECT_EQ(menu->requests, std::vector<std::string>{"loading 3"}); // the menu stays, with its intro
}

TEST_F(BaseMainMenuTest, TheIntroPlaysBeforeTheMenuAndIsNotPlayedOnComingBack)
{
    // The loader is made and prepared inside this call, which is why both can be checked before
    // the push.
    menu->set_intro("data/animations/intro/intro.a3d");
    EXPECT_TRUE(menu->show_logo());
    menu->set_show_logo(false); // the logo screen has its own test
    ASSERT_NE(menu->loader, nullptr);
    EXPECT_EQ(menu->intro_path, "data/animations/intro/intro.a3d");
    EXPECT_EQ(menu->loader->prepares, 1);
    std::set<std::string> groups;
    menu->collect_resource_groups(groups);
    EXPECT_EQ(groups, std::set<std::string>{"main_menu_intro"});

    host.done = false;
    push();
    EXPECT_EQ(menu->requests, std::vector<std::string>{"main_menu 1"}); // behind the intro
    EXPECT_TRUE(host.queued.empty());
    EXPECT_EQ(menu->loader->loads, 1); // inside the intro's group, once it was ready
    system->update();
    EXPECT_TRUE(menu->log.empty());

    // Both conditions turn true before the same update, yet only the intro may start in it; the
    // menu has to wait although its loading is over.
    menu->loader->loaded = true;
    host.done = true; // the menu's group loads quicker than the intro plays
    system->update();
    EXPECT_EQ(menu->log, std::vector<std::string>{"intro started"});
    EXPECT_EQ(menu->intro_loader(), nullptr);
    EXPECT_EQ(host.queued, std::vector<std::string>{"main_menu"}); // now the menu's group loads
    EXPECT_NE(menu->background_control().intro(), nullptr);
    // Ten frames have to cover the intro's 0.05 seconds, so this relies on a frame time of at
    // least about 0.005 seconds.
    for (int i = 0; i < 10; ++i)
        system->update();
    // The intro's end and then the background set after it both call back: the menu hears once.
    EXPECT_EQ(menu->log, (std::vector<std::string>{"intro started", "intro finished", "build", "shown"}));

    // A game covers the menu and ends.
    auto game = std::make_shared<TestGameScreen>(*system);
    system->push(game);
    system->run_requests();
    EXPECT_EQ(menu->requests.back(), "main_menu_intro 0");
    EXPECT_FALSE(menu->menu_resources_started());
    // The screen is named by its raw pointer; the local `game` keeps it alive through the pop.
    system->pop(game.get());
    system->run_requests();
    for (int i = 0; i < 3; ++i)
        system->update();
    EXPECT_EQ(menu->background_control().intro(), nullptr);
    // Only the two intro entries are counted, which leaves open how often "build" and "shown" are
    // logged when the menu comes back.
    EXPECT_EQ(std::count(menu->log.begin(), menu->log.end(), "intro started"), 1);
    EXPECT_EQ(std::count(menu->log.begin(), menu->log.end(), "intro finished"), 1);
}

} // namespace
