// What the application does when the Direct3D device cannot be made, and the full-screen size it
// takes on a desktop the display cannot show.
#include "support/TestSupport.h"

#include "app/App.h"
#include "app/DeveloperOverlay.h"

#include "d3d9/Control.h"
#include "media/D3DAppRenderer.h"
#include "tovak/popcap/gui/PopCapScreenSystem.h"

#include "sexy/KeyCodes.h"
#include "sexy/WindowDriver.h"
#include "tovak/FilePlacement.h"
#include "win32/Clock.h"

#include <gtest/gtest.h>

#include <string>

using namespace tovak::popcap;

namespace {

// An application on a fake clock that draws through the Direct3D renderer and notes the screen
// mode of every device initialisation ('w' windowed, 'f' full screen).
class DeviceApp : public App {
public:
    explicit DeviceApp(bool windowed)
    {
        previous_ = win32::set_time_source([this] { return now_ns; });
        mWindowDriverName = "headless";
        mWidth = 1280;
        mHeight = 768;
        mIsWindowed = windowed;
        renderer_ = std::make_unique<Sexy::D3DAppRenderer>(*this);
    }
    ~DeviceApp() override
    {
        renderer_.reset();
        win32::set_time_source(previous_);
    }
    bool should_quit() override { return false; }
    void SleepMs(uint32_t ms) override { now_ns += int64_t(ms) * 1000000; }
    bool Check3DAcceleration(bool deviceReady) override
    {
        attempts += mIsWindowed ? 'w' : 'f';
        return App::Check3DAcceleration(deviceReady);
    }
    // The window and the device, without the configuration.
    void open() { Sexy::SexyAppBase::Init(); }

    int64_t now_ns = 1'000'000'000;
    std::string attempts;
    std::unique_ptr<Sexy::D3DAppRenderer> renderer_;

private:
    win32::TimeSource previous_;
};

struct Scripted {
    Scripted() { d3d9::clear_script(); }
    ~Scripted()
    {
        d3d9::clear_script();
        Sexy::SetHeadlessDisplay(Sexy::Rect(0, 0, 1920, 1080), Sexy::Rect(0, 0, 1920, 1080));
    }
};

// Device creations one failing initialisation tries (one per device kind); leaves the failure
// count at 0 again.
int creations_per_attempt()
{
    d3d9::clear_script();
    d3d9::script_failure(d3d9::Call::CreateDevice, D3DERR_NOTAVAILABLE, 0, 1 << 30);
    int count = 0;
    {
        DeviceApp probe(true);
        probe.open();
        count = d3d9::call_count(d3d9::Call::CreateDevice);
    }
    d3d9::clear_script();
    DeviceApp working(true);
    working.open();
    return count;
}

} // namespace

TEST(AppDevice, FailurePolicyTriesTheOtherModeThenGivesUpWindowed)
{
    struct Case {
        bool windowed;
        int failures;
        const char* attempts;
        bool stops;
    };
    const Case cases[] = {
        {true, 1, "ww", false},      // the next frame makes it
        {true, 2, "wwf", false},     // the other mode makes it
        {true, 1000, "wwffw", true}, // full screen falls back to windowed before giving up
        {false, 1000, "ffww", true},
    };
    for (const Case& c : cases) {
        const int per_attempt = creations_per_attempt();
        ASSERT_GT(per_attempt, 0);
        ASSERT_EQ(device_failures(), 0);
        Scripted scripted;
        testsupport::MessageBoxRecorder boxes;
        d3d9::script_failure(d3d9::Call::CreateDevice, D3DERR_NOTAVAILABLE, 0, c.failures * per_attempt);
        DeviceApp app(c.windowed);
        app.open();
        app.RunPasses(10);
        d3d9::clear_script();
        app.RunPasses(5);
        SCOPED_TRACE(c.attempts);
        // Every attempt of the scripted failures counts; after them the device works again.
        EXPECT_EQ(app.attempts.substr(0, std::string(c.attempts).size()), c.attempts);
        EXPECT_EQ(app.mShutdown, c.stops);
        if (c.stops) {
            EXPECT_EQ(app.attempts, c.attempts);
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].text, "This application requires 3D Acceleration to run.");
            EXPECT_EQ(boxes.boxes()[0].caption, "You need 3D Acceleration");
            EXPECT_EQ(boxes.boxes()[0].flags, win32::MB_ICONERROR);
            EXPECT_TRUE(app.mIsWindowed);
        } else {
            EXPECT_TRUE(boxes.boxes().empty());
            EXPECT_TRUE(app.renderer_->device_ready());
            EXPECT_EQ(device_failures(), 0);
            EXPECT_GT(app.renderer_->frames_presented(), 0);
        }
    }
}

// A failed write of the player's files is shown once. One that failed after the last update (the
// profile and the options written as the program ends) was told on the standard error only, which
// a player in a window never sees.
TEST(AppDevice, AFailedWriteIsShownOnceAndOneAtTheEndAsTheApplicationCloses)
{
    testsupport::MessageBoxRecorder boxes;
    {
        DeviceApp app(true);
        app.mWindowDriverName = "sdl"; // a window (of SDL's dummy display)
        app.open();
        app.RunPasses(2);
        tovak::report_failed_write("can't write the profile");
        app.RunPasses(2);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_NE(boxes.boxes()[0].text.find("can't write the profile"), std::string::npos) << boxes.boxes()[0].text;
        tovak::report_failed_write("can't write the options");
        app.RunPasses(2);
    }
    EXPECT_EQ(boxes.boxes().size(), 1u); // once in a run
    {
        DeviceApp app(true);
        app.mWindowDriverName = "sdl";
        app.open();
        app.RunPasses(2);
        EXPECT_EQ(boxes.boxes().size(), 1u);
        tovak::report_failed_write("can't write the player list"); // after the last update
    }
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_NE(boxes.boxes()[1].text.find("can't write the player list"), std::string::npos) << boxes.boxes()[1].text;

    // Headless, no box holds the run (a display may be there all the same): the notice goes to the
    // standard error.
    testing::internal::CaptureStderr();
    {
        DeviceApp app(true);
        app.open();
        tovak::report_failed_write("can't write the options");
        app.RunPasses(2);
    }
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(boxes.boxes().size(), 2u);
    EXPECT_NE(told.find("Your progress or settings could not be saved"), std::string::npos) << told;
    EXPECT_EQ(told.find("tries again"), std::string::npos) << told; // no retry is certain to come
}

// Only the first failed write of a run was shown, so a second failed save of the game went untold:
// every failed save is shown, beside the first failed file of the player's.
TEST(AppDevice, EveryFailedSaveOfTheGameIsShown)
{
    testsupport::MessageBoxRecorder boxes;
    DeviceApp app(true);
    app.mWindowDriverName = "sdl";
    app.open();
    app.RunPasses(2);
    tovak::report_failed_write("can't write the profile");
    tovak::report_failed_write("can't save game: first", tovak::FailedWriteKind::saved_game);
    app.RunPasses(2);
    tovak::report_failed_write("can't write the options");
    tovak::report_failed_write("can't save game: second", tovak::FailedWriteKind::saved_game);
    app.RunPasses(2);
    std::vector<std::string> texts;
    for (const auto& box : boxes.boxes())
        texts.push_back(box.text);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(texts[0].find("The game could not be saved."), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("can't save game: first"), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find("can't write the profile"), std::string::npos) << texts[1];
    EXPECT_NE(texts[2].find("can't save game: second"), std::string::npos) << texts[2];
}

TEST(AppDevice, FullScreenTakesTheClosestModeOfTheDesktopsShape)
{
    struct Case {
        int desktop_w, desktop_h, w, h;
    };
    const Case cases[] = {
        {2560, 1440, 1280, 768},  // no such mode: the smallest wide one that holds 1280x768
        {1920, 1080, 1920, 1080}, // a listed mode stays
        {1400, 1050, 1280, 960},  // 4:3 and at least 1280x768
    };
    for (const Case& c : cases) {
        Scripted scripted;
        Sexy::SetHeadlessDisplay(Sexy::Rect(0, 0, c.desktop_w, c.desktop_h),
                                 Sexy::Rect(0, 0, c.desktop_w, c.desktop_h));
        DeviceApp app(false);
        app.open();
        SCOPED_TRACE(c.desktop_w);
        Sexy::Rect r;
        ASSERT_TRUE(app.GetWindowRect(r));
        EXPECT_EQ(r, Sexy::Rect(0, 0, c.w, c.h));
        EXPECT_EQ(app.attempts, "f");
        EXPECT_TRUE(app.renderer_->device_ready());
    }
}

TEST(AppDevice, DeveloperKeysShowTheOverlayWithTheFramesFigures)
{
    Scripted scripted;
    DeviceApp app(true);
    app.open();
    auto key = [&](Sexy::WindowEvent::Type type, int code) {
        Sexy::WindowEvent e;
        e.type = type;
        e.key = code;
        app.PostWindowEvent(e);
    };
    key(Sexy::WindowEvent::KeyDown, 'F'); // no Ctrl and no debug keys yet: nothing
    key(Sexy::WindowEvent::KeyUp, 'F');
    key(Sexy::WindowEvent::KeyDown, Sexy::KEYCODE_CONTROL);
    key(Sexy::WindowEvent::KeyDown, 'F');
    key(Sexy::WindowEvent::KeyUp, 'F');
    app.RunPasses(5);
    EXPECT_FALSE(app.mShowFPS);

    key(Sexy::WindowEvent::KeyDown, Sexy::KEYCODE_MENU);
    key(Sexy::WindowEvent::KeyDown, 'D');
    key(Sexy::WindowEvent::KeyUp, 'D');
    key(Sexy::WindowEvent::KeyUp, Sexy::KEYCODE_MENU);
    key(Sexy::WindowEvent::KeyDown, 'F');
    key(Sexy::WindowEvent::KeyUp, 'F');
    app.RunPasses(20);
    EXPECT_TRUE(app.mDebugKeysEnabled);
    ASSERT_TRUE(app.mShowFPS);
    EXPECT_EQ(app.mShowFPSMode, 0);
    const tovak::popcap::DeveloperOverlay& overlay = app.developer_overlay();
    ASSERT_EQ(overlay.lines().size(), 9u);
    EXPECT_EQ(overlay.lines()[8], "desktop size: 1920x1080");
    EXPECT_GT(overlay.peak_draw_calls(), 0); // the renderer's counts of drawn frames
    EXPECT_GT(overlay.peak_private_mb(), 0.0f);

    // Ctrl+F steps through the display modes 1 and 2, then hides the display.
    for (int mode : {1, 2, -1}) {
        key(Sexy::WindowEvent::KeyDown, 'F');
        key(Sexy::WindowEvent::KeyUp, 'F');
        app.RunPasses(3);
        EXPECT_EQ(app.mShowFPS, mode >= 0);
        if (mode >= 0) {
            EXPECT_EQ(app.mShowFPSMode, mode);
        }
    }
}
