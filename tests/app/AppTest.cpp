#include "support/HeadlessDisplay.h"
#include "support/TestSupport.h"

#include "app/App.h"
#include "app/ConfigValue.h"
#include "app/ConfigurationSources.h"
#include "app/FrameProfiler.h"

#include "properties/popcap/PopCapVisualHoldersManager.h"
#include "properties/popcap/PropertyWnd.h"

#include "resources/SysFontCache.h"
#include "tovak/LuaDebugWnd.h"
#include "tovak/TextUsageLog.h"
#include "tovak/popcap/LanguageText.h"
#include "tovak/popcap/gui/BasicScreen.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/LogoScreen.h"
#include "tovak/popcap/gui/PopCapScreenSystem.h"
#include "tovak/popcap/gui/Tooltip.h"

#include "sexy/KeyCodes.h"
#include "sexy/MemoryImage.h"
#include "sexy/Rand.h"
#include "sexy/SysFont.h"
#include "sexy/WidgetManager.h"
#include "sexy/WindowDriver.h"
#include "sexy/WindowMessage.h"
#include "win32/Clock.h"
#include "win32/Folders.h"
#include "win32/Library.h"
#include "win32/Registry.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>

#include <thread>
#include <vector>

using namespace tovak::popcap;

namespace {

// An application on a fake clock: every wait advances the clock instead of sleeping.
class TestApp : public App {
public:
    TestApp()
    {
        previous_ = win32::set_time_source([this] { return now_ns; });
        mWindowDriverName = "headless";
    }
    ~TestApp() override { win32::set_time_source(previous_); }
    bool should_quit() override { return false; }
    void SleepMs(uint32_t ms) override
    {
        if (ms == 10)
            ++long_sleeps;
        now_ns += int64_t(ms) * 1000000;
    }

    int64_t now_ns = 1'000'000'000;
    int long_sleeps = 0;

private:
    win32::TimeSource previous_;
};

// Ctrl+H as a person presses it: H goes down while Control is held.
void press_ctrl_h(TestApp& app)
{
    app.mWidgetManager->KeyDown(Sexy::KEYCODE_CONTROL);
    intptr_t result = 0;
    app.WindowMessage(Sexy::WM_KEYDOWN, 'H', 0, result);
    app.mWidgetManager->KeyUp(Sexy::KEYCODE_CONTROL);
}

} // namespace

TEST(App, FrameTimeFromDt)
{
    EXPECT_EQ(frame_time_from_dt(0.0166f), 17u);
    EXPECT_EQ(frame_time_from_dt(0.0004f), 1u);
    EXPECT_EQ(frame_time_from_dt(0.01f), 10u);
    EXPECT_EQ(frame_time_from_dt(0.032f), 32u);
}

TEST(App, WindowFitsIntoTheWorkArea)
{
    // A framed window (16 wide, 39 high of frame) larger than the work area in width only.
    WindowFit f = fit_window(Sexy::Rect(100, 50, 800, 600), Sexy::Rect(0, 0, 1296, 807), 1280, 768);
    EXPECT_EQ(f.width, 800);
    EXPECT_EQ(f.height, 39 + 784 * 768 / 1280);
    EXPECT_EQ(f.x, 100);
    EXPECT_EQ(f.y, 50 + (600 - f.height) / 2);

    // Too wide and, after that, still too high: fitted to the height as well, and centred.
    f = fit_window(Sexy::Rect(-200, 30, 800, 400), Sexy::Rect(0, 0, 1296, 807), 1280, 768);
    EXPECT_EQ(f.height, 400);
    EXPECT_EQ(f.width, 16 + (400 - 39) * 784 / 470);
    EXPECT_EQ(f.x, -200 + (800 - f.width) / 2);
    EXPECT_EQ(f.y, 30);

    // A window that fits is only centred.
    f = fit_window(Sexy::Rect(0, 0, 1920, 1080), Sexy::Rect(5, 5, 1296, 807), 1280, 768);
    EXPECT_EQ(f.width, 1296);
    EXPECT_EQ(f.x, (1920 - 1296) / 2);
}

// The display of the 4:3 shape's tests.
const Sexy::Rect square_display(0, 0, 1280, 1024);

// A 1280×768 application (on square_display) asking for its 4:3 shape of 1024×768.
void ask_for_the_four_by_three_shape(TestApp& app)
{
    app.mWidth = 1280;
    app.mHeight = 768;
    app.m3x4Width = 1024;
    app.m3x4Height = 768;
    app.mIs3x4 = true;
}

// Making the application leaves its thread on every processor it had, so the threads it starts
// afterwards (which take their starter's processors) load and play beside it, not on its one.
TEST(App, ItsThreadAndTheThreadsItStartsKeepEveryProcessor)
{
    auto processors = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        EXPECT_EQ(pthread_getaffinity_np(pthread_self(), sizeof set, &set), 0);
        return set;
    };
    const cpu_set_t before = processors();
    TestApp app;
    const cpu_set_t after = processors();
    EXPECT_TRUE(CPU_EQUAL(&before, &after));
    cpu_set_t started;
    std::thread([&] { started = processors(); }).join();
    EXPECT_TRUE(CPU_EQUAL(&before, &started));
}

TEST(App, LetterBoxOfTheFourByThreeShape)
{
    const testsupport::HeadlessDisplay display(square_display);
    TestApp app;
    ask_for_the_four_by_three_shape(app);
    app.Sexy::SexyAppBase::Init(); // the window without the configuration
    EXPECT_EQ(app.mWidth, 1024);
    EXPECT_EQ(app.mHeight, 768);
    EXPECT_EQ(app.mLetterboxX, 128);
    EXPECT_EQ(app.mLetterboxY, 0);
    EXPECT_EQ(app.mWindowWidth, 1280); // the layout's size
    Sexy::Rect client;
    ASSERT_TRUE(app.GetClientRect(client));
    EXPECT_EQ(client, Sexy::Rect(0, 0, 1024, 768)); // the window takes the 4:3 screen's size
}

// What the toolkit is told of the window: in the 4:3 shape the screens are laid out for the wide
// size and shifted by the letter box; the reference size stays the one of the first window.
TEST(App, GuiHostAnswersTheLayoutAreaOfTheWindowAsFirstMade)
{
    const testsupport::HeadlessDisplay display(square_display);
    TestApp app;
    ask_for_the_four_by_three_shape(app);
    GuiHost& host = GuiHost::get();
    using Size = tovak::math::Dimensions2<int>;
    using Offset = tovak::math::Point2<int>;
    EXPECT_EQ(host.reference_size(), Size(1280, 768)); // no window yet: the layout size

    struct Case {
        const char* what;
        bool four_by_three;
        int width, height; // asked for before the window is made again
        Size size, layout;
        Offset offset;
    };
    const Case cases[] = {
        {"first window, 4:3 shape", true, 0, 0, {1024, 768}, {1280, 768}, {128, 0}},
        {"wide shape", false, 0, 0, {1280, 768}, {1280, 768}, {0, 0}},
        {"made again at another size", false, 800, 600, {800, 600}, {800, 600}, {0, 0}},
        {"another size, 4:3 shape", true, 1200, 768, {1024, 768}, {1200, 768}, {88, 0}},
    };
    bool first = true;
    for (const Case& c : cases) {
        app.mIs3x4 = c.four_by_three;
        if (c.width > 0) {
            app.mWidth = c.width;
            app.mHeight = c.height;
        }
        if (first)
            app.Sexy::SexyAppBase::Init();
        else
            app.MakeWindow();
        first = false;
        EXPECT_EQ(Size(host.width(), host.height()), c.size) << c.what;
        EXPECT_EQ(host.layout_size(), c.layout) << c.what;
        EXPECT_EQ(host.screen_offset(), c.offset) << c.what;
        const Size layout = host.layout_size();
        EXPECT_EQ(host.screen_offset(),
                  Offset((layout.width() - host.width()) / 2, (layout.height() - host.height()) / 2))
            << c.what;
        EXPECT_EQ(host.reference_size(), Size(1280, 768)) << c.what;
    }
}

// The alternative size is the wide size while the window shows the 4:3 shape; the original size
// is the first window's, unset before it and kept through later windows.
TEST(App, AlternativeAndOriginalSizesOfTheScreen)
{
    const testsupport::HeadlessDisplay display(square_display);
    TestApp app;
    ask_for_the_four_by_three_shape(app);
    using Size = tovak::math::Dimensions2<int>;
    EXPECT_EQ(app.alternative_size(), Size(0, 0)); // no window yet
    EXPECT_EQ(app.original_size(), Size(0, 0));
    app.Sexy::SexyAppBase::Init();
    EXPECT_EQ(app.alternative_size(), Size(1280, 768));
    EXPECT_EQ(app.original_size(), Size(1280, 768));
    app.mIs3x4 = false;
    app.MakeWindow();
    EXPECT_EQ(app.alternative_size(), Size(0, 0));
    app.mWidth = 800;
    app.mHeight = 600;
    app.MakeWindow();
    EXPECT_EQ(app.original_size(), Size(1280, 768));
}

std::vector<int> draw_random(int count)
{
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i)
        numbers.push_back(Sexy::Rand());
    return numbers;
}

TEST(App, LoadingModeKeepsTheRandomSequenceAndRestartsTheFrameClock)
{
    TestApp app;
    app.mVariableTimestep = true;
    app.Sexy::SexyAppBase::Init();
    app.RunPasses(2);

    Sexy::SRand(7);
    const std::vector<int> expected = draw_random(6);
    Sexy::SRand(7);
    EXPECT_EQ(draw_random(2), std::vector<int>(expected.begin(), expected.begin() + 2));
    app.set_loading_mode(true);
    draw_random(5);
    app.set_loading_mode(true); // no change: the state kept first stays
    draw_random(3);
    app.set_loading_mode(false);
    EXPECT_EQ(draw_random(2), std::vector<int>(expected.begin() + 2, expected.begin() + 4));
    app.set_loading_mode(false); // no change: nothing is put back
    EXPECT_EQ(draw_random(2), std::vector<int>(expected.begin() + 4, expected.begin() + 6));

    // A long stall on either side of a change is not owed to the next update.
    for (bool on : {true, false}) {
        app.now_ns += 3'000'000'000;
        app.set_loading_mode(on);
        app.RunPasses(1);
        EXPECT_EQ(app.frame_time_ms(), 10u) << on;
    }
    app.now_ns += 3'000'000'000; // without a change the stall is owed, up to ten frame times
    app.RunPasses(1);
    EXPECT_EQ(app.frame_time_ms(), 100u);
}

TEST(App, LogoScreenIsShownInTheLoadingMode)
{
    TestApp app;
    app.mWidth = 64;
    app.mHeight = 48;
    app.Sexy::SexyAppBase::Init();
    ScreenSystem system(*app.mWidgetManager);
    auto logos = std::make_shared<LogoFaderScreen>();
    logos->add_image_logo(std::make_shared<Sexy::MemoryImage>(4, 4));

    Sexy::SRand(11);
    const std::vector<int> expected = draw_random(3);
    Sexy::SRand(11);
    system.push(logos);
    system.run_requests();
    ASSERT_EQ(system.top(), logos);
    draw_random(4); // drawn while the logos show
    system.pop(logos.get());
    system.run_requests();
    EXPECT_TRUE(system.is_empty());
    EXPECT_EQ(draw_random(3), expected);
}

TEST(App, InactivitySleepStartsAfterFiveSeconds)
{
    TestApp app;
    app.mWidth = 1280;
    app.mHeight = 768;
    app.Sexy::SexyAppBase::Init();
    app.RunPasses(2); // the new window's own events
    app.mActive = false;
    // The first 5000 ms of inactivity run at full speed.
    for (int i = 0; i < 50; ++i) {
        app.UpdateAppStep(nullptr);
        app.now_ns += 100'000'000;
        if (i < 50 - 1) {
            EXPECT_EQ(app.long_sleeps, 0) << "pass " << i;
        }
    }
    app.now_ns += 100'000'000;
    app.UpdateAppStep(nullptr);
    EXPECT_EQ(app.long_sleeps, 1);
    app.UpdateAppStep(nullptr);
    EXPECT_EQ(app.long_sleeps, 2);

    // Regaining activation stops it; the next loss counts from zero again.
    app.mActive = true;
    app.UpdateAppStep(nullptr);
    EXPECT_EQ(app.long_sleeps, 2);
    app.mActive = false;
    app.UpdateAppStep(nullptr);
    app.now_ns += 4'000'000'000;
    app.UpdateAppStep(nullptr);
    EXPECT_EQ(app.long_sleeps, 2);
}

TEST(App, FrameProfilerKeepsTheFiftySlowest)
{
    clear_frame_profile();
    for (uint32_t i = 1; i <= 50; ++i)
        keep_frame(i + 10, i, "r");
    keep_frame(11, 99, "r"); // exactly the threshold: not kept
    EXPECT_EQ(kept_frames().size(), 50u);
    EXPECT_EQ(kept_frames().begin()->first, 11u);
    keep_frame(100, 51, "slow");
    EXPECT_EQ(kept_frames().size(), 50u);
    EXPECT_EQ(kept_frames().begin()->first, 12u);
    EXPECT_EQ(kept_frames().rbegin()->second.second, "slow");
    clear_frame_profile();
}

TEST(App, CtrlHShowsAndHidesTheOnScreenEditingOnlyWhenItIsInstalled)
{
    TestApp app;
    app.Sexy::SexyAppBase::Init();
    PopCapVisualHoldersManager manager;
    press_ctrl_h(app); // not installed: nothing happens
    EXPECT_FALSE(manager.is_shown());
    PopCapVisualHoldersManager::set_instance(&manager);
    press_ctrl_h(app);
    EXPECT_TRUE(PopCapVisualHoldersManager::is_active());
    intptr_t result = 0;
    app.WindowMessage(Sexy::WM_KEYDOWN, 'H', 0, result); // H alone is no toggle
    EXPECT_TRUE(manager.is_shown());
    press_ctrl_h(app);
    EXPECT_FALSE(manager.is_shown());
    PopCapVisualHoldersManager::set_instance(nullptr);
}

// While Ctrl+H shows the on-screen editing, the controls under its frames get no mouse or key
// input and no tooltip shows, and the plain system pointer shows; hidden again, the game's cursor
// comes back and the same press reaches the control.
TEST(App, OnScreenEditingKeepsInputAndTooltipsFromTheControls)
{
    TestApp app;
    app.Sexy::SexyAppBase::Init();
    struct Pressed : Control {
        EventInterest wants_event(const tovak::popcap::events::Event&) override { return {true, true}; }
        EventResult process_event(const tovak::popcap::events::Event& e) override
        {
            const auto* key = dynamic_cast<const KeyPressEvent*>(&e);
            if (dynamic_cast<const SelectPressEvent*>(&e) || (key && key->key() == Sexy::KEYCODE_SPACE))
                ++presses;
            return {true};
        }
        int presses = 0;
    };
    ScreenSystem system(*app.mWidgetManager);
    auto screen = std::make_shared<BasicScreen>();
    screen->control().set_dimensions({200, 200});
    Pressed button;
    button.set_dimensions({100, 100});
    auto tip = std::make_shared<Tooltip>();
    tip->set_dimensions({40, 10});
    button.set_tooltip(tip);
    screen->control().add_child(&button);
    system.push(screen);
    system.update();
    // A click and a Space on the control, then the pointer resting on it.
    auto press_and_hover = [&] {
        app.mWidgetManager->MouseDown(50, 50, 1);
        app.mWidgetManager->MouseUp(50, 50, 1);
        app.mWidgetManager->KeyDown(Sexy::KEYCODE_SPACE);
        app.mWidgetManager->KeyUp(Sexy::KEYCODE_SPACE);
        system.on_cursor_hover(50, 50);
    };

    app.SetCursor(Sexy::CURSOR_HAND);
    app.EnableCustomCursors(true);
    app.SetSysCursorShown(false);
    PopCapVisualHoldersManager manager;
    PopCapVisualHoldersManager::set_instance(&manager);
    press_ctrl_h(app);
    ASSERT_TRUE(manager.is_shown());
    // The screen system's input processor hands the plain system pointer to the editing.
    EXPECT_EQ(app.mCursorNum, Sexy::CURSOR_POINTER);
    EXPECT_FALSE(app.mCustomCursorsEnabled);
    EXPECT_TRUE(app.mSysCursorShown);
    press_and_hover();
    EXPECT_EQ(button.presses, 0);
    EXPECT_EQ(app.mWidgetManager->mPopupCommandWidget, nullptr);

    press_ctrl_h(app);
    ASSERT_FALSE(manager.is_shown());
    EXPECT_EQ(app.mCursorNum, Sexy::CURSOR_HAND);
    EXPECT_TRUE(app.mCustomCursorsEnabled);
    EXPECT_FALSE(app.mSysCursorShown);
    press_and_hover();
    EXPECT_EQ(button.presses, 2);
    EXPECT_EQ(app.mWidgetManager->mPopupCommandWidget, tip->widget());
    PopCapVisualHoldersManager::set_instance(nullptr);
    system.reset();
}

TEST(App, TheToolkitFocusesTheMainWindowThroughTheWindowDriver)
{
    TestApp app;
    app.Sexy::SexyAppBase::Init();
    static int focused;
    focused = 0;
    Sexy::WindowDriver& driver = *app.GetWindowDriver();
    driver.focus_window(driver); // headless: nothing to focus
    driver.focus_window = [](Sexy::WindowDriver&) { ++focused; };
    GuiHost::get().focus_main_window();
    EXPECT_EQ(focused, 1);
}

// F8 belongs to the game's screen system (it toggles the script debugger window there); the shell
// itself leaves it alone.
TEST(App, F8IsLeftToTheScreenSystem)
{
    const std::string previous = win32::set_library_folder(VELMORA_TEST_MODULES);
    tovak::lua_debug_wnd::release();
    void* module = dlopen((std::string(VELMORA_TEST_MODULES) + "/libLuaDebug.so").c_str(), RTLD_NOW);
    ASSERT_NE(module, nullptr);
    auto& calls = *reinterpret_cast<std::vector<std::string>* (*)()>(dlsym(module, "fake_calls"))();
    calls.clear();
    TestApp app;
    app.Sexy::SexyAppBase::Init();
    intptr_t result = 0;
    app.WindowMessage(Sexy::WM_KEYDOWN, Sexy::KEYCODE_F8, 0, result);
    EXPECT_FALSE(tovak::lua_debug_wnd::instance().is_shown());
    EXPECT_TRUE(calls.empty());
    tovak::lua_debug_wnd::release();
    dlclose(module);
    win32::set_library_folder(previous);
}

TEST(App, F9ShowsThePropertyWindowInAWindowAndHidesItAgain)
{
    testsupport::TempDir empty;
    const std::string previous = win32::set_library_folder(empty.path());
    PropertyWnd::destroy_instance();
    TestApp app;
    app.mIsWindowed = false;
    app.Sexy::SexyAppBase::Init();
    intptr_t result = 0;
    app.WindowMessage(Sexy::WM_KEYDOWN, Sexy::KEYCODE_F9, 0, result); // no module: nothing
    EXPECT_FALSE(app.mIsWindowed);

    PropertyWnd::destroy_instance();
    win32::set_library_folder(VELMORA_TEST_MODULES);
    void* module = dlopen((std::string(VELMORA_TEST_MODULES) + "/libproperty_wnd.so").c_str(), RTLD_NOW);
    ASSERT_NE(module, nullptr);
    auto& calls = *reinterpret_cast<std::vector<std::string>* (*)()>(dlsym(module, "fake_calls"))();
    app.WindowMessage(Sexy::WM_KEYDOWN, Sexy::KEYCODE_F9, 0, result);
    EXPECT_TRUE(app.mIsWindowed);
    EXPECT_TRUE(PropertyWnd::instance().is_shown());
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "show");
    app.WindowMessage(Sexy::WM_KEYDOWN, Sexy::KEYCODE_F9, 0, result);
    EXPECT_FALSE(PropertyWnd::instance().is_shown());
    EXPECT_EQ(calls.back(), "hide");
    EXPECT_TRUE(app.mIsWindowed);
    PropertyWnd::destroy_instance();
    win32::set_library_folder(previous);
}

TEST(App, LeavingTheWindowWhileThePropertyWindowShowsKeepsTheWindowsPlace)
{
    testsupport::TempDir dir;
    win32::set_registry_file_override(dir.file("registry.ini"));
    const std::string previous = win32::set_library_folder(VELMORA_TEST_MODULES);
    PropertyWnd::destroy_instance();
    // The store of an earlier test may hold the key already, which a default would not change.
    tovak::popcap::application_configuration().set_bool("app/@save_window_pos", true);
    tovak::popcap::config::app_save_window_pos.load();
    {
        TestApp app;
        app.mIsWindowed = true;
        app.Sexy::SexyAppBase::Init();
        const std::string key = tovak::popcap::window_position_key(app.mWidth, app.mHeight);
        int x = 0, y = 0;
        app.MoveWindow(40, 30, app.mWidth, app.mHeight);
        app.SwitchScreenMode(false, true, false); // the editor window is not shown: nothing kept
        EXPECT_FALSE(tovak::popcap::restore_window_position(key, app.mWidth, app.mHeight, x, y));
        app.SwitchScreenMode(true, true, false);
        ASSERT_NE(PropertyWnd::instance().show(), nullptr);
        app.MoveWindow(40, 30, app.mWidth, app.mHeight);
        app.SwitchScreenMode(false, true, false);
        ASSERT_TRUE(tovak::popcap::restore_window_position(key, app.mWidth, app.mHeight, x, y));
        EXPECT_EQ(x, 40);
        EXPECT_EQ(y, 30);
        PropertyWnd::instance().hide();
    }
    tovak::popcap::application_configuration().set_bool("app/@save_window_pos", false);
    tovak::popcap::config::app_save_window_pos.load();
    PropertyWnd::destroy_instance();
    win32::set_library_folder(previous);
    win32::set_registry_file_override("");
}

// At its end the application writes the report of the texts shown ("text_usage.txt", only when
// any were recorded) and lets go of the system fonts of the run.
TEST(App, ShutdownWritesTheTextUsageReportAndReleasesTheSystemFonts)
{
    testsupport::TempDir dir;
    const std::string previous = win32::current_folder();
    // The application goes to its own folder when it is made; it ends in the test's folder.
    const auto end_in_the_test_folder = [&](std::unique_ptr<TestApp> app) {
        win32::set_current_folder(dir.path());
        app.reset();
        win32::set_current_folder(previous);
    };
    testsupport::write_file(dir.file("texts.xml"), "<root><menu caption=\"Play\"/></root>");
    auto texts = add_language_text(dir.file("texts.xml"));

    auto app = std::make_unique<TestApp>();
    std::weak_ptr<Sexy::SysFont> font = get_sys_font("Arial", 12);
    EXPECT_FALSE(font.expired());
    end_in_the_test_folder(std::move(app));
    EXPECT_FALSE(testsupport::exists(dir.file("text_usage.txt"))); // nothing was recorded
    EXPECT_TRUE(font.expired());

    tovak::TextUsageLog::instance().set_enabled(true);
    tovak::TextUsageLog::instance().note_text(L"Play");
    end_in_the_test_folder(std::make_unique<TestApp>());
    EXPECT_NE(testsupport::read_file(dir.file("text_usage.txt")).find("\tPlay\t/root/menu/@caption\r\n"),
              std::string::npos);
    tovak::TextUsageLog::instance().set_enabled(false);
    remove_language_text(texts.get());
}
