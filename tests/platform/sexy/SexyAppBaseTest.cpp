#include "support/TestSupport.h"

#include "sexy/CommandLine.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "sexy/Rand.h"
#include "sexy/SexyAppBase.h"
#include "sexy/Widget.h"
#include "sexy/WidgetManager.h"
#include "sexy/WindowDriver.h"
#include "sexy/WindowDriver_local.h"
#include "sexy/WindowMessage.h"

#include "win32/Clock.h"
#include "win32/Display.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <vector>

namespace {

using namespace Sexy;

// A clock that moves only when the loop waits.
struct FakeClock {
    FakeClock()
    {
        previous = win32::set_time_source([this] { return now; });
    }
    ~FakeClock() { win32::set_time_source(previous); }
    int64_t now = 1000000000;
    win32::TimeSource previous;
};

struct Message {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

class TestApp : public SexyAppBase {
public:
    explicit TestApp(FakeClock& clock) : clock(clock) {}
    void SleepMs(uint32_t ms) override
    {
        slept += ms;
        clock.now += static_cast<int64_t>(ms) * 1000000;
    }
    void UpdateFrames() override
    {
        durations.push_back(mUpdateDuration);
        SexyAppBase::UpdateFrames();
    }
    void UpdateFramesF(float frac) override { fracs.push_back(frac); }
    bool WindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t& result) override
    {
        messages.push_back({message, wParam, lParam});
        if (message == WM_CLOSE && swallowClose) {
            result = 0;
            return true;
        }
        return false;
    }
    void PostKey(int key, bool down)
    {
        WindowEvent e;
        e.type = down ? WindowEvent::KeyDown : WindowEvent::KeyUp;
        e.key = key;
        PostWindowEvent(e);
    }

    FakeClock& clock;
    uint32_t slept = 0;
    std::vector<int> durations;
    std::vector<float> fracs;
    std::vector<Message> messages;
    bool swallowClose = false;
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FrameworkOptions o;
        o.window_driver = "headless";
        SetFrameworkOptions(o);
        SetHeadlessDisplay(Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1040));
    }
    void TearDown() override
    {
        SetFrameworkOptions({});
        SetHeadlessDisplay(Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1080));
    }
    std::unique_ptr<TestApp> MakeApp(int width = 1280, int height = 768)
    {
        auto app = std::make_unique<TestApp>(clock);
        app->mWidth = width;
        app->mHeight = height;
        return app;
    }
    FakeClock clock;
};

TEST_F(AppTest, EachPassIsOneTickOfTheFrameTime)
{
    auto app = MakeApp();
    app->mFrameTime = 10;
    app->Init();
    EXPECT_EQ(app->RunPasses(5), 5);
    EXPECT_EQ(app->mUpdateCount, 5);
    EXPECT_EQ(app->mDrawCount, 5);
    EXPECT_EQ(app->durations, (std::vector<int>(5, 10)));
    EXPECT_EQ(app->fracs, (std::vector<float>(5, 1.0f)));
    EXPECT_EQ(app->slept, 40u); // the first tick is due at once, each later one after 10 ms of 1 ms sleeps
    EXPECT_EQ(HeadlessFramesPresented(*app->GetWindowDriver()), 5);

    // Twice the speed: a tick every 5 ms of real time.
    app->mUpdateMultiplier = 2;
    app->slept = 0;
    app->RunPasses(4);
    EXPECT_EQ(app->slept, 20u);

    // A stall owes at most ten ticks, which then run without waiting.
    app->clock.now += 5000 * 1000000LL;
    app->mUpdateMultiplier = 1;
    app->slept = 0;
    app->RunPasses(11);
    EXPECT_EQ(app->slept, 10u);

    // Minimised: updates go on, nothing is drawn.
    WindowEvent e;
    e.type = WindowEvent::Minimized;
    app->PostWindowEvent(e);
    int draws = app->mDrawCount, updates = app->mUpdateCount;
    app->RunPasses(3);
    EXPECT_TRUE(app->mMinimized);
    EXPECT_EQ(app->mDrawCount, draws);
    EXPECT_EQ(app->mUpdateCount, updates + 3);
}

// Without the focus a game that updates only with it pauses, but its window is still seen: it
// goes on being drawn at the frame rate (a window closed over it leaves a hole only a frame fills).
TEST_F(AppTest, WithoutTheFocusAnAppThatUpdatesOnlyFocusedPausesButIsStillDrawn)
{
    auto app = MakeApp();
    app->mFrameTime = 10;
    app->mUpdateOnlyFocused = true;
    app->Init();
    app->RunPasses(2);
    WindowEvent e;
    e.type = WindowEvent::FocusLost;
    app->PostWindowEvent(e);
    app->RunPasses(1);
    ASSERT_FALSE(app->mHasFocus);
    const int updates = app->mUpdateCount, draws = app->mDrawCount;
    app->RunPasses(100); // 1 ms sleeps: 100 ms
    EXPECT_EQ(app->mUpdateCount, updates);
    EXPECT_GE(app->mDrawCount - draws, 8);
    EXPECT_LE(app->mDrawCount - draws, 11);
    e.type = WindowEvent::FocusGained;
    app->PostWindowEvent(e);
    app->RunPasses(3);
    EXPECT_GT(app->mUpdateCount, updates);
}

TEST_F(AppTest, VariableStepsCoverTheElapsedTime)
{
    auto app = MakeApp();
    app->mFrameTime = 10;
    app->mVariableTimestep = true;
    app->mAllowSleep = false;
    app->Init();
    app->RunPasses(1);
    app->clock.now += 25 * 1000000LL;
    app->RunPasses(1);
    app->clock.now += 14600000LL;
    app->RunPasses(1);
    app->clock.now += 10400000LL; // the 0.6 ms left over above is carried
    app->RunPasses(1);
    EXPECT_EQ(app->durations, (std::vector<int>{10, 25, 14, 11}));
    EXPECT_FLOAT_EQ(app->fracs[1], 2.5f);
}

TEST_F(AppTest, RestartedFrameClockOwesNothingForAStall)
{
    auto app = MakeApp();
    app->mFrameTime = 10;
    app->Init();
    app->RunPasses(2);
    // Fixed steps: the stall would be owed as ten ticks run without waiting.
    app->clock.now += 5000 * 1000000LL;
    app->RestartFrameClock();
    app->slept = 0;
    app->RunPasses(3);
    EXPECT_EQ(app->slept, 20u); // the first tick at once, each later one after its frame time

    // Variable steps: the first update covers one frame time, not the stall.
    app->mVariableTimestep = true;
    app->clock.now += 5000 * 1000000LL;
    app->RestartFrameClock();
    app->durations.clear();
    app->RunPasses(2);
    EXPECT_EQ(app->durations, (std::vector<int>{10, 10}));
}

// A program run on the headless backend is shown on that backend's desktop, so the primary
// screen (whose proportions choose the wide or the 4:3 shape) is that desktop, not the one a
// video driver without a display makes up (SDL's dummy driver reports 1024 x 768); asking for
// another backend leaves the primary screen alone.
TEST_F(AppTest, TheHeadlessBackendsDesktopIsThePrimaryScreenWhileTheApplicationLives)
{
    const win32::ScreenSize before = win32::primary_screen_size();
    {
        auto app = MakeApp();
        const win32::ScreenSize screen = win32::primary_screen_size();
        EXPECT_EQ(screen.width, 1920);
        EXPECT_EQ(screen.height, 1080);
        SetHeadlessDisplay(Rect(0, 0, 1280, 1024), Rect(0, 0, 1280, 1024));
        EXPECT_EQ(win32::primary_screen_size().height, 1024);
    }
    EXPECT_EQ(win32::primary_screen_size().width, before.width);
    EXPECT_EQ(win32::primary_screen_size().height, before.height);
    FrameworkOptions o;
    o.window_driver = "sdl";
    SetFrameworkOptions(o);
    auto app = MakeApp();
    EXPECT_EQ(win32::primary_screen_size().width, before.width);
}

TEST_F(AppTest, FramesSwitchEndsTheLoop)
{
    FrameworkOptions o;
    o.window_driver = "headless";
    o.frames = 7;
    SetFrameworkOptions(o);
    auto app = MakeApp();
    app->Init();
    app->Start();
    EXPECT_TRUE(app->mShutdown);
    EXPECT_EQ(app->mUpdateCount, 7);
    EXPECT_EQ(app->RunPasses(3), 0);
}

// A wheel event claiming more notches than the message holds (a damaged recording can) gives the
// largest delta of its direction.
TEST_F(AppTest, WheelTurnsBeyondTheMessageAreClamped)
{
    auto app = MakeApp();
    app->Init();
    WindowEvent e;
    e.type = WindowEvent::MouseWheel;
    for (int wheel : {1 << 30, -(1 << 30), 273, -274})
        e.wheel = wheel, app->PostWindowEvent(e);
    app->RunPasses(1);
    ASSERT_EQ(app->messages.size(), 4u);
    const int16_t expected[] = {32767, -32768, 273 * 120, -32768};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(static_cast<int16_t>(app->messages[i].wParam >> 16), expected[i]) << i;
}

TEST_F(AppTest, MessagesReachTheHookFirstInWindowsForm)
{
    auto app = MakeApp();
    app->Init();
    WindowEvent e;
    e.type = WindowEvent::MouseMove;
    e.x = 300;
    e.y = -2;
    app->PostWindowEvent(e);
    e.type = WindowEvent::MouseDown;
    e.clicks = 2;
    app->PostWindowEvent(e);
    e.type = WindowEvent::MouseWheel;
    e.wheel = -1;
    app->PostWindowEvent(e);
    app->PostKey(KEYCODE_F9, true);
    e = WindowEvent();
    e.type = WindowEvent::Char;
    e.ch = 0x0436; // Cyrillic zhe
    app->PostWindowEvent(e);
    e.type = WindowEvent::Close;
    app->PostWindowEvent(e);
    app->swallowClose = true;
    app->RunPasses(1);
    ASSERT_EQ(app->messages.size(), 6u);
    EXPECT_EQ(app->messages[0].message, WM_MOUSEMOVE);
    EXPECT_EQ(MouseLParamX(app->messages[0].lParam), 300);
    EXPECT_EQ(MouseLParamY(app->messages[0].lParam), -2);
    EXPECT_EQ(app->messages[1].message, WM_LBUTTONDBLCLK);
    EXPECT_EQ(app->messages[2].message, WM_MOUSEWHEEL);
    EXPECT_EQ(static_cast<int16_t>(app->messages[2].wParam >> 16), -120);
    EXPECT_EQ(app->messages[3].message, WM_KEYDOWN);
    EXPECT_EQ(app->messages[3].wParam, static_cast<uintptr_t>(KEYCODE_F9));
    EXPECT_EQ(app->messages[4].message, WM_CHAR);
    EXPECT_EQ(app->messages[4].wParam, 0x0436u);
    EXPECT_EQ(app->messages[5].message, WM_CLOSE);
    EXPECT_FALSE(app->mShutdown); // the hook swallowed the close request
    EXPECT_TRUE(app->mWidgetManager->IsKeyDown(KEYCODE_F9));

    // Losing the focus releases the keys; a close request that is not swallowed ends the loop.
    e.type = WindowEvent::FocusLost;
    app->PostWindowEvent(e);
    app->RunPasses(1);
    EXPECT_FALSE(app->mActive);
    EXPECT_FALSE(app->mWidgetManager->IsKeyDown(KEYCODE_F9));
    app->swallowClose = false;
    e.type = WindowEvent::Close;
    app->PostWindowEvent(e);
    app->RunPasses(1);
    EXPECT_TRUE(app->mShutdown);
}

namespace {

// Notes, per update, every message the loop handled and one draw of the random source.
class DemoApp : public TestApp {
public:
    using TestApp::TestApp;
    void UpdateFrames() override
    {
        seen += "u" + std::to_string(mUpdateCount) + ":" + std::to_string(Rand()) + " ";
        TestApp::UpdateFrames();
    }
    bool WindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t& result) override
    {
        seen += "m" + std::to_string(message) + "," + std::to_string(wParam) + "," + std::to_string(lParam) + " ";
        return TestApp::WindowMessage(message, wParam, lParam, result);
    }
    void WriteDemoFile() override { ++demo_writes; }
    std::string seen;
    int demo_writes = 0;
};

} // namespace

TEST_F(AppTest, DemoRecordsTheInputAndSeedAndPlaysThemBackAtTheSameUpdates)
{
    std::vector<uint8_t> input;
    uint32_t seed = 0;
    std::string recorded;
    {
        DemoApp app(clock);
        app.mRecordingDemo = true;
        app.Init();
        seed = app.mRandSeed;
        app.RunPasses(2);
        WindowEvent e;
        e.type = WindowEvent::MouseDown;
        e.x = 40;
        e.y = 30;
        e.button = 1;
        app.PostWindowEvent(e);
        e.type = WindowEvent::MouseUp;
        app.PostWindowEvent(e);
        app.RunPasses(3);
        // Ctrl+Alt+D during the recording writes the demo file.
        app.PostKey(KEYCODE_CONTROL, true);
        app.PostKey(KEYCODE_MENU, true);
        app.PostKey('D', true);
        app.RunPasses(1);
        EXPECT_TRUE(app.mDebugKeysEnabled);
        EXPECT_EQ(app.demo_writes, 1);
        e = WindowEvent();
        e.type = WindowEvent::Char;
        e.ch = 0x0436;
        app.PostWindowEvent(e);
        e.type = WindowEvent::MouseWheel;
        e.wheel = -2;
        app.PostWindowEvent(e);
        app.RunPasses(4);
        EXPECT_EQ(app.mUpdateCount, 10);
        input = app.mDemoBuffer;
        recorded = app.seen;
    }
    ASSERT_FALSE(input.empty());

    // Playback: the window's own input is dropped, the recorded input and draws come back at the
    // same updates, and the run ends where the recording did.
    SRand(seed + 1);
    DemoApp play(clock);
    play.mPlayingDemo = true;
    play.mRandSeed = seed;
    SRand(seed);
    play.mDemoBuffer = input;
    play.mDemoUpdateCount = 10;
    play.Init();
    play.PostKey('Q', true);
    play.Start();
    EXPECT_EQ(play.mUpdateCount, 10);
    EXPECT_EQ(play.seen, recorded);
    EXPECT_TRUE(play.mDebugKeysEnabled);
    EXPECT_EQ(play.demo_writes, 0); // not recording
    EXPECT_FALSE(play.mWidgetManager->IsKeyDown(static_cast<KeyCode>('Q')));

    // Without the debug-key toggle outside a recording, nothing is written; a cut or foreign
    // buffer replays what it holds in full and nothing else.
    DemoApp cut(clock);
    cut.mPlayingDemo = true;
    cut.mDemoBuffer.assign(input.begin(), input.end() - 5);
    cut.mDemoBuffer.insert(cut.mDemoBuffer.begin(), 36, 0xEE); // an event of an unknown type first
    cut.mDemoUpdateCount = 10;
    cut.Init();
    cut.Start();
    EXPECT_EQ(cut.mUpdateCount, 10);
    EXPECT_EQ(cut.seen.find("m522"), std::string::npos); // the cut-off wheel turn is not played
    EXPECT_NE(cut.seen.find("m258,1078"), std::string::npos);
}

TEST_F(AppTest, ScreenShapesSetSizesAndLetterBox)
{
    struct Case {
        bool is3x4;
        int width, height, layout_w, box_x;
    } cases[] = {
        {false, 1280, 768, 1280, 0},
        {true, 1024, 768, 1280, 128}, // the window takes the 4:3 size, laid out on the wide one
    };
    for (const Case& c : cases) {
        auto app = MakeApp();
        app->m3x4Width = 1024;
        app->m3x4Height = 768;
        app->mIs3x4 = c.is3x4;
        app->Init();
        EXPECT_EQ(app->mWidth, c.width);
        EXPECT_EQ(app->mHeight, c.height);
        EXPECT_EQ(app->mWindowWidth, c.layout_w);
        EXPECT_EQ(app->mWindowHeight, 768);
        EXPECT_EQ(app->mLetterboxX, c.box_x);
        EXPECT_EQ(app->mLetterboxY, 0);
        EXPECT_EQ(app->GetScreenImage()->mWidth, c.width);
        Rect client;
        ASSERT_TRUE(app->GetClientRect(client));
        EXPECT_EQ(client, Rect(0, 0, c.width, c.height));
        // The mouse is mapped from the window onto the screen, clamped into it.
        int x = 5, y = 7;
        app->mWidgetManager->RemapMouse(x, y);
        EXPECT_EQ(x, 5);
        x = 1279;
        app->mWidgetManager->RemapMouse(x, y);
        EXPECT_EQ(x, c.width - 1);
    }
}

TEST_F(AppTest, CtrlAltEnterSwitchesTheShapeBackAndForth)
{
    auto app = MakeApp();
    app->m3x4Width = 1024;
    app->m3x4Height = 768;
    app->Init();
    app->PostKey(KEYCODE_CONTROL, true);
    app->PostKey(KEYCODE_MENU, true);
    app->PostKey(KEYCODE_RETURN, true);
    app->RunPasses(1);
    EXPECT_TRUE(app->mIs3x4);
    EXPECT_EQ(app->mWidth, 1024);
    EXPECT_EQ(app->mWideWidth, 1280);
    EXPECT_FALSE(app->mWidgetManager->IsKeyDown(KEYCODE_RETURN)); // the framework took the key
    app->PostKey(KEYCODE_RETURN, true);
    app->RunPasses(1);
    EXPECT_FALSE(app->mIs3x4);
    EXPECT_EQ(app->mWidth, 1280);
    EXPECT_EQ(app->mWideWidth, 0);
    EXPECT_EQ(app->mLetterboxX, 0);
}

TEST_F(AppTest, WindowIsPlacedInTheWorkAreaAndFullScreenCoversTheDesktop)
{
    SetHeadlessDisplay(Rect(0, 0, 1920, 1080), Rect(0, 40, 1920, 1000));
    auto app = MakeApp();
    app->Init();
    Rect r;
    ASSERT_TRUE(app->GetWindowRect(r));
    EXPECT_EQ(r, Rect(320, 40 + static_cast<int>((1000 - 768) * 0.382), 1280, 768));

    struct Case {
        int x, y, ex, ey;
    } cases[] = {
        {100, 100, 100, 100},  // inside stays
        {1000, 900, 636, 268}, // too far right and down: 4 pixels inside
        {-50, 0, 4, 44},       // too far left and up
    };
    for (const Case& c : cases) {
        app->mPreferredX = c.x;
        app->mPreferredY = c.y;
        app->MakeWindow();
        ASSERT_TRUE(app->GetWindowRect(r));
        EXPECT_EQ(r.mX, c.ex) << c.x;
        EXPECT_EQ(r.mY, c.ey) << c.y;
    }

    app->SwitchScreenMode(false, true);
    EXPECT_FALSE(app->mIsWindowed);
    ASSERT_TRUE(app->GetWindowRect(r));
    EXPECT_EQ(r, Rect(0, 0, 1920, 1080));
    app->MoveWindow(1, 1, 10, 10); // ignored in full screen
    ASSERT_TRUE(app->GetWindowRect(r));
    EXPECT_EQ(r, Rect(0, 0, 1920, 1080));
    app->SwitchScreenMode(true, true);
    app->MoveWindow(10, 20, 300, 200);
    ASSERT_TRUE(app->GetWindowRect(r));
    EXPECT_EQ(r, Rect(10, 20, 300, 200));
}

// A widget that fills itself and counts its draws.
struct Square : Widget {
    void Draw(Graphics* g) override
    {
        ++draws;
        g->SetColor(Color(0x20, 0x40, 0x60));
        g->FillRect(0, 0, mWidth, mHeight);
    }
    int draws = 0;
};

uint32_t be32(const std::string& s, size_t at)
{
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
           uint32_t(uint8_t(s[at + 3]));
}

TEST_F(AppTest, DrawTickClearsDrawsAndDumpsFrames)
{
    testsupport::TempDir dir;
    FrameworkOptions o;
    o.window_driver = "headless";
    o.dump_frames = dir.file("frames/out");
    SetFrameworkOptions(o);
    auto app = MakeApp(64, 32);
    app->Init();
    Square sq;
    sq.Resize(8, 8, 4, 4);
    sq.mWidgetFlagsMod.mAddFlags = 63;
    app->mWidgetManager->AddWidget(&sq);
    // Stale pixels from before the frame are cleared.
    app->GetScreenImage()->GetBits()[0] = 0xFFFFFFFFu;
    app->RunPasses(2);
    EXPECT_EQ(sq.draws, 2);
    const uint32_t* bits = app->GetScreenImage()->GetBits();
    EXPECT_EQ(bits[0], 0xFF000000u);
    EXPECT_EQ(bits[9 * 64 + 9], 0xFF204060u);
    for (const char* name : {"frame00000.png", "frame00001.png"}) {
        std::string png = testsupport::read_file(dir.file(std::string("frames/out/") + name));
        ASSERT_GT(png.size(), 33u) << name;
        EXPECT_EQ(png.substr(1, 3), "PNG");
        EXPECT_EQ(be32(png, 16), 64u); // IHDR width and height
        EXPECT_EQ(be32(png, 20), 32u);
    }
    EXPECT_FALSE(testsupport::exists(dir.file("frames/out/frame00002.png")));
    app->mWidgetManager->RemoveWidget(&sq);
}

TEST(WindowDriver, HeadlessIsLastAndAlwaysOpens)
{
    std::vector<std::string> names = WindowDriverNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "headless");
    EXPECT_EQ(OpenWindowDriver("nonsense", {}), nullptr);
    WindowDriverPtr h = OpenWindowDriver("headless", {});
    ASSERT_NE(h, nullptr);
    // Operations the backend leaves out are filled in.
    WindowEvent e;
    EXPECT_FALSE(h->poll_event(*h, e));
    h->set_title(*h, "x");
    h->set_cursor(*h, 1);
    EXPECT_TRUE(h->has_focus(*h));
}

TEST(WindowDriver, HeadlessEndsTheRunWhenFramesCannotBeWrittenOrTheProcessIsAskedToStop)
{
    testsupport::TempDir dir;
    {
        std::ofstream(dir.file("plain-file")) << "x";
    }
    WindowDriverOptions options;
    options.dump_folder = dir.file("plain-file/frames"); // below a file: nothing can be written there
    WindowDriverPtr h = OpenWindowDriver("headless", options);
    ASSERT_NE(h, nullptr);
    WindowSpec spec;
    spec.width = 4;
    spec.height = 2;
    ASSERT_TRUE(h->create_window(*h, spec));
    WindowEvent e;
    EXPECT_FALSE(h->poll_event(*h, e));
    std::vector<uint32_t> frame(8, 0xFF000000u);
    h->present(*h, frame.data(), 4, 2, 4, 0, 0);
    ASSERT_TRUE(h->poll_event(*h, e));
    EXPECT_EQ(e.type, WindowEvent::Close);
    EXPECT_FALSE(h->poll_event(*h, e)); // once
    EXPECT_TRUE(FrameDumpFailed());

    // A termination request becomes one close event instead of ending the process on the spot.
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_TRUE(h->poll_event(*h, e));
    EXPECT_EQ(e.type, WindowEvent::Close);
    EXPECT_FALSE(h->poll_event(*h, e));
}

TEST(WindowDriver, KnowsTheOpenGlRasterisersThatRunOnTheCpu)
{
    struct Case {
        const char* name;
        bool on_the_cpu;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"LLVMPIPE", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"Software Rasterizer", true},
        {"GDI Generic", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"virgl", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSoftwareGlRenderer(c.name), c.on_the_cpu) << c.name;
}

TEST(WindowDriver, SdlMakesWindowsInBothModesOnTheDummyDisplay)
{
    WindowDriverPtr d = OpenWindowDriver("sdl", {});
    if (!d)
        GTEST_SKIP() << "no SDL video here";
    for (bool windowed : {true, false}) {
        WindowSpec spec;
        spec.title = "Velmora test";
        spec.width = 1024;
        spec.height = 768;
        spec.windowed = windowed;
        ASSERT_TRUE(d->create_window(*d, spec));
        std::vector<uint32_t> frame(1024 * 768, 0xFF336699u);
        d->present(*d, frame.data(), 1024, 768, 1024, 0, 0);
        Rect client;
        EXPECT_TRUE(d->client_rect(*d, client));
        WindowEvent e;
        while (d->poll_event(*d, e)) {
        }
        d->destroy_window(*d);
    }
}

} // namespace
