/*
 * Runs an application from its command line to its shutdown, turning input, time and drawing into
 * single steps. Init handles the arguments, opens a window driver and makes the window; Start then
 * repeats UpdateApp, which runs UpdateAppStep until a tick is done or the step has nothing to do.
 * A step takes one event, waits, or runs one tick and draws it. Events come from the posted queue,
 * the driver or a recorded demo, are first offered as Windows messages to WindowMessage, and then
 * reach the widget manager through HandleEvent. Without a usable driver or window the application
 * goes on with the headless backend.
 */
#include "sexy/SexyAppBase.h"
#include "sexy/DragDrop.h"

#include "sexy/CommandLine.h"
#include "sexy/Graphics.h"
#include "sexy/KeyCodes.h"
#include "sexy/MemoryImage.h"
#include "sexy/Rand.h"
#include "sexy/SaveFileDialog.h"
#include "sexy/Utf8_local.h"
#include "sexy/WidgetManager.h"
#include "sexy/WindowMessage.h"

#include "win32/Clock.h"
#include "win32/Display.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace Sexy {

// The application constructed last; a destructor clears it only if it still points to that object.
SexyAppBase* gSexyAppBase = nullptr;

namespace {

// Ticks owed beyond this are dropped, so a long stall does not cause a burst of catch-up ticks.
constexpr int kMaxTicksBehind = 10;

// Each wchar_t is taken as a whole code point, so a surrogate or a value above 0x10FFFF becomes
// U+FFFD.
std::string utf8(const std::wstring& text)
{
    std::string out;
    for (wchar_t wc : text) {
        uint32_t c = static_cast<uint32_t>(wc);
        if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))
            c = 0xFFFD;
        AppendUtf8(out, c);
    }
    return out;
}

// The click count of a press: 1 or 2 primary, -1 or -2 secondary, 3 middle.
int click_count(int button, int clicks) { return button == 0 ? clicks : button == 1 ? -clicks : 3; }

// One recorded event: the update number, the type and every field, little-endian.
constexpr size_t kDemoEventSize = 4 + 1 + 4 * 4 + 1 + 4 + 1 + 1 + 4 + 4;

// Lowest byte first whatever the machine's byte order: 0x01020304 is stored as 04 03 02 01.
void put_u32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The top byte is widened to unsigned before its shift; as a promoted int, a byte of 0x80 or more
// would be shifted into the sign bit.
uint32_t get_u32(const uint8_t* in) { return in[0] | (in[1] << 8) | (in[2] << 16) | (uint32_t(in[3]) << 24); }

// The order written here is the format: update at byte 0, type at 4, x at 5, y at 9, key at 13,
// wheel at 17, repeat at 21, character at 22, button at 26, clicks at 27, contact at 28 and the
// reserved word at 32, 36 bytes in all. read_demo_event uses these offsets as plain numbers, so
// both must change together with kDemoEventSize.
void append_demo_event(std::vector<uint8_t>& out, uint32_t update, const WindowEvent& e)
{
    put_u32(out, update);
    out.push_back(static_cast<uint8_t>(e.type));
    for (int v : {e.x, e.y, e.key, e.wheel})
        put_u32(out, static_cast<uint32_t>(v));
    out.push_back(e.repeat ? 1 : 0);
    put_u32(out, e.ch);
    out.push_back(static_cast<uint8_t>(e.button));
    out.push_back(static_cast<uint8_t>(e.clicks));
    put_u32(out, static_cast<uint32_t>(e.contact));
    put_u32(out, 0); // reserved
}

// The event at `in` (kDemoEventSize bytes); false for a type this build does not know.
bool read_demo_event(const uint8_t* in, uint32_t& update, WindowEvent& e)
{
    update = get_u32(in);
    // The type is checked as a raw byte before the cast, so only known values become a
    // WindowEvent::Type. The update number is already set when this returns false.
    if (in[4] == WindowEvent::None || in[4] > WindowEvent::TouchUp)
        return false;
    e = WindowEvent();
    e.type = static_cast<WindowEvent::Type>(in[4]);
    e.x = static_cast<int>(get_u32(in + 5));
    e.y = static_cast<int>(get_u32(in + 9));
    e.key = static_cast<int>(get_u32(in + 13));
    e.wheel = static_cast<int>(get_u32(in + 17));
    e.repeat = in[21] != 0;
    e.ch = get_u32(in + 22);
    // Read back as signed bytes, so a button of -1, stored as 255, is -1 again.
    e.button = static_cast<int8_t>(in[26]);
    e.clicks = static_cast<int8_t>(in[27]);
    e.contact = static_cast<int>(get_u32(in + 28));
    return true;
}

// While an application asked for the headless backend lives, the primary screen is that backend's
// desktop: the display its window is shown on, whatever a video driver without a display reports.
const SexyAppBase* g_headless_screen_owner = nullptr;
// The source that was in place before the headless one; the owner's destructor puts it back.
win32::ScreenSizeSource g_screen_before_headless;

} // namespace

SexyAppBase::SexyAppBase()
{
    gSexyAppBase = this;
    // The chooser looks up the application when it is called instead of capturing this one, so it
    // stays usable after this object is gone. The driver is handed over only when the request's
    // owner is this application's window.
    win32::set_desktop_save_file_chooser([](const win32::SaveFileRequest& request) {
        SexyAppBase* app = gSexyAppBase;
        return ShowSaveFileDialog(request,
                                  app && app->mHWnd && app->mHWnd == request.owner ? app->mDriver.get() : nullptr);
    });
    mWidgetManager = new WidgetManager(this);
    FrameworkOptions options = GetFrameworkOptions();
    mMaxFrames = options.frames;
    mWindowDriverName = options.window_driver;
    // Only the first living headless application replaces the screen source. A second one would
    // otherwise save the headless source as the one to go back to.
    if (mWindowDriverName == "headless" && !g_headless_screen_owner) {
        g_headless_screen_owner = this;
        g_screen_before_headless = win32::set_primary_screen_size_source([] {
            const Rect desktop = HeadlessDesktop();
            return win32::ScreenSize{desktop.mWidth, desktop.mHeight};
        });
    }
    mDumpFramesFolder = options.dump_frames;
    mRecordingDemo = !options.record_demo.empty();
    mPlayingDemo = !options.play_demo.empty();
    // With both options given, the recording's name is the one kept.
    mDemoFileName = mRecordingDemo ? options.record_demo : options.play_demo;
    mRandSeed = std::random_device{}();
    SRand(mRandSeed);
}

// The widget manager goes first, while the driver is still open and the global pointer still set.
SexyAppBase::~SexyAppBase()
{
    delete mWidgetManager;
    mWidgetManager = nullptr;
    mDriver.reset();
    if (gSexyAppBase == this)
        gSexyAppBase = nullptr;
    if (g_headless_screen_owner == this) {
        g_headless_screen_owner = nullptr;
        win32::set_primary_screen_size_source(std::move(g_screen_before_headless));
        g_screen_before_headless = nullptr;
    }
}

// Falls back to the headless backend when the named one does not start. mWindowDriverName keeps
// the name asked for, so it need not name the driver in use.
void SexyAppBase::OpenDriver()
{
    WindowDriverOptions options;
    options.dump_folder = mDumpFramesFolder;
    mDriver = OpenWindowDriver(mWindowDriverName, options);
    if (!mDriver) {
        std::fprintf(stderr, "window: the %s backend cannot start here; running headless\n", mWindowDriverName.c_str());
        mDriver = OpenWindowDriver("headless", options);
    }
}

void SexyAppBase::Init()
{
    if (mInitialized || mShutdown)
        return;
    // Set before the work below, so a second call returns at once, even after a refused argument.
    mInitialized = true;
    InitResourceManager();
    InitResourceLoaders();
    for (const std::string& argument : GetProgramArguments()) {
        // Split at the first '=' only: "a=b=c" gives the name "a" and the value "b=c", and an
        // argument without '=' is a name with an empty value.
        const size_t eq = argument.find('=');
        const std::string name = argument.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : argument.substr(eq + 1);
        if (!HandleCmdLineParam(name, value)) {
            mRefusedCmdLineParam = name;
            std::fprintf(stderr, "Invalid command line parameter: %s\n", name.c_str());
            // Refused before any driver is opened, so no window appears and Start ends after its
            // first pass.
            mShutdown = true;
            return;
        }
        if (mShutdown)
            return; // a maintenance command ran
    }
    OpenDriver();
    MakeWindow();
}

void SexyAppBase::Start()
{
    if (!mInitialized)
        return;
    while (UpdateApp()) {
    }
}

void SexyAppBase::Shutdown() { mShutdown = true; }

// Repeats steps until one runs a tick, reports that it cannot go on or is idle. Steps that only
// took an event or slept for a due tick are none of these, so one call normally covers a whole
// tick. False means the application has shut down.
bool SexyAppBase::UpdateApp()
{
    bool updated = false;
    while (!mShutdown) {
        bool more = UpdateAppStep(&updated);
        if (updated || !more || mStepIdle)
            break;
    }
    return !mShutdown;
}

// Counts calls of UpdateApp, not ticks: a paused pass counts too, and so does the pass in which
// the shutdown comes.
int SexyAppBase::RunPasses(int count)
{
    int done = 0;
    while (done < count && !mShutdown) {
        UpdateApp();
        ++done;
    }
    return done;
}

// Does one thing per call: dispatches an event, sleeps briefly, or runs a tick. `updated` may be
// null and is set only by a tick; mStepIdle tells UpdateApp to return to its caller although no
// tick ran.
bool SexyAppBase::UpdateAppStep(bool* updated)
{
    if (updated)
        *updated = false;
    mStepIdle = false;
    if (mShutdown || !mDriver) {
        mStepIdle = true;
        return false;
    }
    WindowEvent event;
    // Events come before the clock, one per step, so the waiting ones are all handled before the
    // next tick runs.
    if (NextEvent(event)) {
        // Stamped with the number of ticks done so far, so playback hands the event out ahead of
        // the same tick.
        if (mRecordingDemo)
            append_demo_event(mDemoBuffer, static_cast<uint32_t>(mUpdateCount), event);
        DispatchEvent(event);
        return true;
    }
    if (mShutdown) {
        mStepIdle = true;
        return false;
    }

    // At least one millisecond, so a frame time of 0 or less cannot make a tick due without any
    // time passing.
    const int64_t frame_ns = static_cast<int64_t>(std::max(mFrameTime, 1)) * 1000000;
    int64_t now = win32::now_ns();
    if (!mClockStarted) {
        mClockStarted = true;
        mLastClockNs = now;
        mTimeAccNs = frame_ns; // the first tick is due at once
    }
    // A clock that steps back counts as no time passed.
    int64_t elapsed = std::max<int64_t>(now - mLastClockNs, 0);
    mLastClockNs = now;
    if (mUpdateOnlyFocused && !mHasFocus) {
        // Paused, the game is still drawn at its rate: a window that goes away over it (a chooser, a
        // box) leaves a hole only a new frame fills.
        mTimeAccNs = std::min(mTimeAccNs + elapsed, frame_ns);
        // Only the drawing goes on here; no update runs and mUpdateCount stands still. The time
        // owed never exceeds one frame, so the return of the focus brings no burst of ticks.
        if (mTimeAccNs >= frame_ns) {
            mTimeAccNs = 0;
            if (!mMinimized)
                DrawFrame();
        } else if (mAllowSleep) {
            SleepMs(1);
        }
        mStepIdle = true;
        return false;
    }
    // The multiplier scales real time: at 2 ticks fall due twice as often, at 0 or below no time
    // is added.
    mTimeAccNs += static_cast<int64_t>(static_cast<double>(elapsed) * std::max(mUpdateMultiplier, 0.0));
    // With a frame time of 10 ms, at most 100 ms stay owed.
    mTimeAccNs = std::min(mTimeAccNs, frame_ns * kMaxTicksBehind);
    if (mTimeAccNs < frame_ns) {
        if (mAllowSleep)
            SleepMs(1);
        return true;
    }

    float frac = 1;
    // A variable step uses up all whole milliseconds in one tick. With a frame time of 10 ms and
    // 25.4 ms owed, the duration is 25, frac is 2.54 and 0.4 ms stay owed. A fixed step takes off
    // one frame and leaves the rest for the following steps.
    if (mVariableTimestep) {
        mUpdateDuration = static_cast<int>(mTimeAccNs / 1000000);
        frac = static_cast<float>(static_cast<double>(mTimeAccNs) / static_cast<double>(frame_ns));
        mTimeAccNs -= static_cast<int64_t>(mUpdateDuration) * 1000000;
    } else {
        mUpdateDuration = mFrameTime;
        mTimeAccNs -= frame_ns;
    }
    UpdateFrames();
    UpdateFramesF(frac);
    ++mUpdateCount;
    if (!mMinimized && !mShutdown)
        DrawFrame();
    // Checked after the update is counted and drawn, so a limit of 3 gives exactly three ticks.
    if (mMaxFrames > 0 && mUpdateCount >= mMaxFrames)
        Shutdown();
    if (mPlayingDemo && mDemoUpdateCount > 0 && mUpdateCount >= mDemoUpdateCount)
        Shutdown(); // the recording ended here
    if (updated)
        *updated = true;
    return true;
}

// The next step that reaches the clock forgets the time since the last one and any ticks owed, and
// makes one tick due at once. Useful after a long blocking piece of work.
void SexyAppBase::RestartFrameClock() { mClockStarted = false; }

void SexyAppBase::UpdateFrames() { mWidgetManager->UpdateFrame(); }

void SexyAppBase::UpdateFramesF(float frac) { mWidgetManager->UpdateFrameF(frac); }

// Draws through the frame renderer if one is set, otherwise into mScreenImage, which the driver
// then shows. Both ways clear to black, let the widgets draw, and put the overlay on top.
void SexyAppBase::DrawFrame()
{
    // A device that is not ready is set up again by making the window anew. That can shut the
    // application down or leave the device unready, so both are checked before drawing.
    if (mFrameRenderer && mHWnd && !mFrameRenderer->device_ready()) {
        MakeWindow(); // the device initialisation again
        if (mShutdown || !mFrameRenderer || !mFrameRenderer->device_ready())
            return;
    }
    if (mFrameRenderer) {
        if (Image* screen = mFrameRenderer->begin_frame()) {
            Graphics g(screen);
            g.SetColor(Color::Black);
            g.ClearRect(0, 0, mWidth, mHeight);
            g.SetColor(Color::White);
            mWidgetManager->DrawScreen(&g);
            DrawOverlay(&g);
            ++mDrawCount;
            mFrameGaps.note_present(win32::now_ns());
        }
        // Called even when begin_frame gave no image, so the two calls stay paired.
        mFrameRenderer->end_frame();
        return;
    }
    if (!mScreenImage || !mDriver || !mScreenImage->GetBits())
        return;
    Graphics g(mScreenImage.get());
    g.SetColor(Color::Black);
    g.ClearRect(0, 0, mWidth, mHeight);
    g.SetColor(Color::White);
    mWidgetManager->DrawScreen(&g);
    DrawOverlay(&g);
    ++mDrawCount;
    // The pitch is counted in pixels, not bytes; the image's rows follow each other without
    // padding, so it is the width.
    mDriver->present(*mDriver, mScreenImage->GetBits(), mScreenImage->mWidth, mScreenImage->mHeight,
                     mScreenImage->mWidth, 0, 0);
    mFrameGaps.note_present(win32::now_ns());
}

void SexyAppBase::SleepMs(uint32_t ms) { win32::sleep_ms(ms); }

void SexyAppBase::MinimizeWindow()
{
    if (mDriver)
        mDriver->minimize_window(*mDriver);
}

void SexyAppBase::RestoreWindow()
{
    if (mDriver)
        mDriver->restore_window(*mDriver);
}

bool SexyAppBase::IsWindowMinimized() const { return mDriver && mDriver->is_minimized(*mDriver); }

// Only hides the window; the driver stays open and mShutdown is not touched.
void SexyAppBase::FatalExceptionOccurred()
{
    if (mDriver)
        mDriver->hide_window(*mDriver);
}

// Makes the window from the current settings, destroying any earlier one. Init, SwitchScreenMode
// and DrawFrame's device recovery all come through here, so it must be repeatable. The order
// matters: screen size, window, screen image, widget layout, frame renderer, and last the focus,
// icon and cursor.
void SexyAppBase::MakeWindow()
{
    if (mShutdown || !mDriver)
        return;
    if (mHWnd) {
        mDriver->destroy_window(*mDriver);
        mHWnd = nullptr;
    }

    // The screen shape: the wide size, or the 4:3 size. The letter-box offset is where the 4:3 screen
    // lies on the wide layout, whose size the screens keep laying themselves out in; the window itself
    // takes the screen's size.
    if (mWideWidth > 0 && mWideHeight > 0) {
        // An earlier 4:3 pass left the wide size here. It is put back first, as the offsets below
        // would otherwise be worked out from a width that is already the 4:3 one.
        mWidth = mWideWidth;
        mHeight = mWideHeight;
        mWideWidth = mWideHeight = 0;
    }
    mLetterboxX = mLetterboxY = 0;
    if (m3x4Width > 0 && m3x4Height > 0 && mIs3x4) {
        // A 960x720 screen on a 1280x720 layout gets the offsets 160 and 0; mWidth becomes 960 and
        // mWideWidth keeps 1280, which mWindowWidth then takes.
        mLetterboxX = (mWidth - m3x4Width) / 2;
        mLetterboxY = (mHeight - m3x4Height) / 2;
        mWideWidth = mWidth;
        mWideHeight = mHeight;
        mWidth = m3x4Width;
        mHeight = m3x4Height;
    }
    mWindowWidth = mWideWidth > 0 ? mWideWidth : mWidth;
    mWindowHeight = mWideHeight > 0 ? mWideHeight : mHeight;

    WindowSpec spec;
    spec.title = utf8(mCaption.empty() ? mTitle : mCaption);
    spec.width = mWidth;
    spec.height = mHeight;
    spec.windowed = mIsWindowed;
    if (mIsWindowed) {
        Rect work = mDriver->work_area(*mDriver);
        // -1 stands for no stored position. The lower bound is applied last, so a window too large
        // for the work area keeps its top left corner visible. On a work area from 0 to 1920, a
        // stored x of 1500 for a width of 800 becomes 1116.
        if (mPreferredX != -1) {
            // Keep the stored position inside the work area, 4 pixels from every edge.
            const int margin = 4;
            spec.x = std::max(std::min(mPreferredX, work.mX + work.mWidth - margin - spec.width), work.mX + margin);
            spec.y = std::max(std::min(mPreferredY, work.mY + work.mHeight - margin - spec.height), work.mY + margin);
        } else {
            spec.x = work.mX + (work.mWidth - spec.width) / 2;
            // Somewhat above the middle: of 480 free pixels, 183 lie above the window.
            spec.y = work.mY + static_cast<int>((work.mHeight - spec.height) * 0.382);
        }
    }
    if (!mDriver->create_window(*mDriver, spec)) {
        std::fprintf(stderr, "window: the %s backend cannot make a window; running headless\n", mDriver->name);
        WindowDriverOptions options;
        options.dump_folder = mDumpFramesFolder;
        // Assigning the new driver destroys the failed one; the same specification is then used
        // for the headless window.
        mDriver = OpenWindowDriver("headless", options);
        mDriver->create_window(*mDriver, spec);
    }
    // The driver's own state serves as the window handle. Elsewhere it is tested for null to see
    // whether a window exists, and it is compared with a save request's owner.
    mHWnd = mDriver->self;

    // A full-screen window takes a size the display can show.
    if (!mIsWindowed) {
        const Rect desktop = mDriver->desktop(*mDriver);
        int width = desktop.mWidth, height = desktop.mHeight;
        // With the SDL driver, moving a full-screen window only sets the logical size, which SDL
        // scales to the display.
        if (FitFullScreenSize(width, height))
            mDriver->move_window(*mDriver, 0, 0, width, height);
    }

    if (!mScreenImage || mScreenImage->mWidth != mWidth || mScreenImage->mHeight != mHeight)
        mScreenImage = std::make_unique<MemoryImage>(mWidth, mHeight);
    mWidgetManager->Resize(Rect(0, 0, mWidth, mHeight), Rect(0, 0, mWidth, mHeight));
    // Without a frame renderer there is no device to wait for, so it counts as ready.
    bool deviceReady = true;
    if (mFrameRenderer) {
        mFrameRenderer->window_made(*this);
        deviceReady = mFrameRenderer->device_ready();
    }
    // Leaving here skips the focus, icon and cursor below, although mHWnd is already set.
    if (!Check3DAcceleration(deviceReady) || mShutdown)
        return;

    // A new window is taken to have the focus without waiting for a FocusGained event; otherwise
    // an application that updates only when focused would start paused.
    mActive = mHasFocus = true;
    mMinimized = false;
    mWidgetManager->GotFocus();
    if (mIcon)
        mDriver->set_icon(*mDriver, mIcon->GetBits(), mIcon->mWidth, mIcon->mHeight);
    // Cursor and icon are kept in members because each new window needs them again, and because
    // they may have been set before there was one.
    mDriver->set_cursor(*mDriver, mCursorNum);
    mDriver->show_cursor(*mDriver, mSysCursorShown);
}

// The pointer is kept but not deleted by this class, so the renderer must outlive its use here.
// Null goes back to drawing through mScreenImage. With no window yet, MakeWindow makes the
// window_made call later.
void SexyAppBase::SetFrameRenderer(FrameRenderer* renderer)
{
    mFrameRenderer = renderer;
    if (mFrameRenderer && mHWnd)
        mFrameRenderer->window_made(*this);
}

// Without `force`, asking for the mode already in use does nothing while a window exists. The
// switch between wide and 4:3 needs `force`, since the windowed state stays the same.
void SexyAppBase::SwitchScreenMode(bool wantWindowed, bool, bool force)
{
    if (!force && wantWindowed == mIsWindowed && mHWnd)
        return;
    mIsWindowed = wantWindowed;
    MakeWindow();
}

// Returning true keeps DispatchEvent from handing the event to HandleEvent; this version takes no
// message.
bool SexyAppBase::WindowMessage(uint32_t, uintptr_t, intptr_t, intptr_t&) { return false; }

// Posted events are taken in order, ahead of the driver's, and are recorded like them.
void SexyAppBase::PostWindowEvent(const WindowEvent& event) { mPostedEvents.push_back(event); }

bool SexyAppBase::NextDemoEvent(WindowEvent& event)
{
    // The window's own input is dropped; only its close request is kept.
    WindowEvent live;
    // Posted events are emptied out along with the driver's, so neither disturbs the playback. A
    // close request ends the draining at once and goes ahead of the recorded events.
    while (!mPostedEvents.empty() || (mDriver && mDriver->poll_event(*mDriver, live))) {
        if (!mPostedEvents.empty()) {
            live = mPostedEvents.front();
            mPostedEvents.pop_front();
        }
        if (live.type == WindowEvent::Close) {
            event = live;
            return true;
        }
    }
    uint32_t update = 0;
    // An incomplete record at the end of the buffer is left unread.
    while (mDemoBufferPos + kDemoEventSize <= mDemoBuffer.size()) {
        const uint8_t* at = mDemoBuffer.data() + mDemoBufferPos;
        if (!read_demo_event(at, update, event)) {
            mDemoBufferPos += kDemoEventSize; // a type of another build is skipped
            continue;
        }
        // The position stays put, so the same record is read again on the next call. Records of
        // earlier updates count as due, so none is lost if the count has moved past them.
        if (update > static_cast<uint32_t>(mUpdateCount))
            return false; // due at a later update
        mDemoBufferPos += kDemoEventSize;
        return true;
    }
    return false;
}

bool SexyAppBase::NextEvent(WindowEvent& event)
{
    if (mPlayingDemo)
        return NextDemoEvent(event);
    if (!mPostedEvents.empty()) {
        event = mPostedEvents.front();
        mPostedEvents.pop_front();
        return true;
    }
    return mDriver && mDriver->poll_event(*mDriver, event);
}

// Restates the event as the Windows message it corresponds to and offers it to WindowMessage
// first. If that declines, HandleEvent gets the original event, not the message.
void SexyAppBase::DispatchEvent(const WindowEvent& e)
{
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    switch (e.type) {
    case WindowEvent::Close: message = WM_CLOSE; break;
    case WindowEvent::KeyDown:
        message = WM_KEYDOWN;
        wParam = static_cast<uintptr_t>(e.key);
        // Bit 30 is the message's mark for a key that was already down, which holds for a repeat
        // and for every release.
        lParam = e.repeat ? intptr_t(1) << 30 : 0;
        break;
    case WindowEvent::KeyUp:
        message = WM_KEYUP;
        wParam = static_cast<uintptr_t>(e.key);
        lParam = intptr_t(1) << 30;
        break;
    case WindowEvent::Char:
        message = WM_CHAR;
        wParam = e.ch;
        break;
    case WindowEvent::MouseMove:
        message = WM_MOUSEMOVE;
        lParam = MakeMouseLParam(e.x, e.y);
        break;
    case WindowEvent::MouseDown:
        message = e.button == 0   ? (e.clicks == 2 ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN)
                  : e.button == 1 ? (e.clicks == 2 ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN)
                                  : WM_MBUTTONDOWN;
        lParam = MakeMouseLParam(e.x, e.y);
        break;
    case WindowEvent::MouseUp:
        message = e.button == 0 ? WM_LBUTTONUP : e.button == 1 ? WM_RBUTTONUP : WM_MBUTTONUP;
        lParam = MakeMouseLParam(e.x, e.y);
        break;
    case WindowEvent::MouseWheel:
        message = WM_MOUSEWHEEL;
        { // notches of 120, as many as the message's 16 bits hold (a recorded event may claim any count)
            // Widened before multiplying, so no count overflows: 300 notches give 36000, held to
            // 32767. One notch back is -120, which as 16 bits in the upper half makes 0xFF880000.
            const int64_t delta = std::clamp<int64_t>(int64_t(e.wheel) * 120, INT16_MIN, INT16_MAX);
            wParam = static_cast<uintptr_t>(static_cast<uint16_t>(delta)) << 16;
        }
        // A wheel event has no position of its own here, so the last mouse position stands in.
        lParam = MakeMouseLParam(mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY);
        break;
    case WindowEvent::MouseLeave: message = WM_MOUSELEAVE; break;
    case WindowEvent::TouchDown:
    case WindowEvent::TouchMove:
    case WindowEvent::TouchUp:
        // Down, move and up all become the same message with the position in lParam; only
        // HandleEvent tells them apart.
        message = WM_TOUCH;
        wParam = 1;
        lParam = MakeMouseLParam(e.x, e.y);
        break;
    case WindowEvent::FocusGained:
        message = WM_ACTIVATEAPP;
        wParam = 1;
        break;
    case WindowEvent::FocusLost:
        message = WM_ACTIVATEAPP;
        wParam = 0;
        break;
    case WindowEvent::Minimized:
        message = WM_SIZE;
        wParam = SIZE_MINIMIZED;
        break;
    case WindowEvent::Restored:
        message = WM_SIZE;
        wParam = SIZE_RESTORED;
        // Height in the upper half, width in the lower: 800x600 gives 0x02580320.
        lParam = static_cast<intptr_t>((static_cast<uint32_t>(mHeight) << 16) | (mWidth & 0xFFFF));
        break;
    case WindowEvent::DropBegin:
    case WindowEvent::DropFile:
    // Drops have no message form here and skip WindowMessage.
    case WindowEvent::DropComplete: HandleEvent(e); return;
    case WindowEvent::None: return;
    }
    intptr_t result = 0;
    if (WindowMessage(message, wParam, lParam, result))
        return;
    HandleEvent(e);
}

// Acts on an event that WindowMessage did not take. Mouse and touch positions go through
// RemapMouse in local copies before the widgets see them.
void SexyAppBase::HandleEvent(const WindowEvent& e)
{
    WidgetManager& wm = *mWidgetManager;
    int x = e.x, y = e.y;
    switch (e.type) {
    case WindowEvent::Close: Shutdown(); break;
    case WindowEvent::KeyDown:
        // A recorded event may hold any number, so the range is checked before the cast to
        // KeyCode.
        if (e.key <= 0 || e.key >= KEYCODE_COUNT)
            break;
        // Ctrl+Alt+Enter switches between the wide and the 4:3 screen.
        if (e.key == KEYCODE_RETURN && !e.repeat && wm.IsKeyDown(KEYCODE_CONTROL) && wm.IsKeyDown(KEYCODE_MENU)) {
            // The key ends here and the widgets are not told of it. Repeats are excluded above, or
            // holding the keys would rebuild the window again and again.
            mIs3x4 = !mIs3x4;
            SwitchScreenMode(mIsWindowed, true, true);
            break;
        }
        // Ctrl+Alt+D switches the debug keys; with them on, Ctrl+F steps the frame-rate display
        // through its display modes 0, 1 and 2 and then off.
        if (!e.repeat && wm.IsKeyDown(KEYCODE_CONTROL)) {
            if (e.key == 'D' && wm.IsKeyDown(KEYCODE_MENU)) {
                mDebugKeysEnabled = !mDebugKeysEnabled;
                // While recording, this key also writes the demo file, whichever way the debug
                // keys were switched.
                if (mRecordingDemo)
                    WriteDemoFile();
                break;
            }
            if (e.key == 'F' && mDebugKeysEnabled && !wm.IsKeyDown(KEYCODE_MENU)) {
                if (!mShowFPS) {
                    mShowFPS = true;
                    mShowFPSMode = 0;
                } else if (mShowFPSMode < 2) {
                    ++mShowFPSMode;
                } else {
                    mShowFPS = false;
                }
                break;
            }
        }
        wm.KeyDown(static_cast<KeyCode>(e.key));
        break;
    case WindowEvent::KeyUp:
        if (e.key > 0 && e.key < KEYCODE_COUNT)
            wm.KeyUp(static_cast<KeyCode>(e.key));
        break;
    case WindowEvent::Char: wm.KeyChar(static_cast<wchar_t>(e.ch)); break;
    case WindowEvent::MouseMove:
        wm.RemapMouse(x, y);
        wm.MouseMove(x, y);
        break;
    case WindowEvent::MouseDown:
        wm.RemapMouse(x, y);
        // Any click count other than 2 is treated as a single press. A double right click arrives
        // as -2, a middle press as 3.
        wm.MouseDown(x, y, click_count(e.button, e.clicks == 2 ? 2 : 1));
        break;
    case WindowEvent::MouseUp:
        wm.RemapMouse(x, y);
        wm.MouseUp(x, y, click_count(e.button, 1));
        break;
    case WindowEvent::MouseWheel: wm.MouseWheel(e.wheel); break;
    case WindowEvent::MouseLeave: wm.MouseExit(); break;
    case WindowEvent::TouchDown:
    case WindowEvent::TouchMove:
    case WindowEvent::TouchUp:
        wm.RemapMouse(x, y);
        if (e.type == WindowEvent::TouchDown)
            wm.TouchDown(x, y, e.contact);
        else if (e.type == WindowEvent::TouchMove)
            wm.TouchMove(x, y, e.contact);
        else
            wm.TouchUp(x, y, e.contact);
        break;
    case WindowEvent::FocusGained:
        mActive = mHasFocus = true;
        wm.GotFocus();
        GotFocus();
        break;
    case WindowEvent::FocusLost:
        mActive = mHasFocus = false;
        wm.LostFocus();
        LostFocus();
        break;
    // Only stops the drawing; ticks go on while the window is minimised.
    case WindowEvent::Minimized: mMinimized = true; break;
    case WindowEvent::Restored: mMinimized = false; break;
    case WindowEvent::DropBegin: mDroppedFiles.clear(); break;
    case WindowEvent::DropFile: mDroppedFiles.push_back(e.text); break;
    case WindowEvent::DropComplete: {
        // The names are moved out and the member cleared before delivery, so the list is already
        // empty should another drop begin during it. Without a window they are discarded.
        const std::vector<std::string> files = std::move(mDroppedFiles);
        mDroppedFiles.clear();
        if (mHWnd)
            DeliverFileDrop(mHWnd, files, Point(e.x, e.y));
        break;
    }
    case WindowEvent::None: break;
    }
}

// Replaces the caption as well, so a caption set earlier is lost.
void SexyAppBase::SetTitle(const std::wstring& title)
{
    mTitle = title;
    SetCaption(mTitle);
}

void SexyAppBase::SetCaption(const std::wstring& caption)
{
    mCaption = caption;
    if (mDriver && mHWnd)
        mDriver->set_title(*mDriver, utf8(mCaption));
}

void SexyAppBase::SetCursor(int cursorNum)
{
    mCursorNum = cursorNum;
    if (mDriver && mHWnd)
        mDriver->set_cursor(*mDriver, cursorNum);
}

// A null drawer removes the entry for that cursor.
void SexyAppBase::SetCursorDrawer(int cursorNum, std::shared_ptr<BaseCursorDrawer> drawer)
{
    if (drawer)
        mCursorDrawers[cursorNum] = std::move(drawer);
    else
        mCursorDrawers.erase(cursorNum);
}

std::shared_ptr<BaseCursorDrawer> SexyAppBase::GetCursorDrawer(int cursorNum) const
{
    const auto it = mCursorDrawers.find(cursorNum);
    return it == mCursorDrawers.end() ? nullptr : it->second;
}

void SexyAppBase::EnableCustomCursors(bool enabled)
{
    mCustomCursorsEnabled = enabled;
    SetCursor(mCursorNum);
}

void SexyAppBase::SetSysCursorShown(bool shown)
{
    mSysCursorShown = shown;
    if (mDriver && mHWnd)
        mDriver->show_cursor(*mDriver, shown);
}

// (0, 0) is also the answer when there is no window, so it does not prove that one exists.
Point SexyAppBase::GetClientOrigin() const
{
    int x = 0, y = 0;
    if (!mDriver || !mHWnd || !mDriver->client_origin(*mDriver, x, y))
        return Point(0, 0);
    return Point(x, y);
}

// -1 means the state is not known: no window, or a key the driver does not report. The SDL driver
// answers only for Shift, Ctrl, Alt, letters and digits.
int SexyAppBase::GetLiveKeyState(int key) const { return mDriver && mHWnd ? mDriver->key_state(*mDriver, key) : -1; }

// Keeps its own copy of the pixels, so the caller's image may go afterwards. A null or empty image
// drops the copy but leaves the present window's icon as it is; the next window then gets none.
void SexyAppBase::SetIcon(MemoryImage* image)
{
    mIcon.reset();
    if (image && image->GetBits()) {
        mIcon = std::make_unique<MemoryImage>(image->mWidth, image->mHeight);
        std::copy(image->GetBits(), image->GetBits() + static_cast<size_t>(image->mWidth) * image->mHeight,
                  mIcon->GetBits());
    }
    if (mIcon && mDriver && mHWnd)
        mDriver->set_icon(*mDriver, mIcon->GetBits(), mIcon->mWidth, mIcon->mHeight);
}

bool SexyAppBase::GetWindowRect(Rect& outer) const { return mDriver && mHWnd && mDriver->window_rect(*mDriver, outer); }

bool SexyAppBase::GetClientRect(Rect& client) const
{
    return mDriver && mHWnd && mDriver->client_rect(*mDriver, client);
}

Rect SexyAppBase::GetWorkArea() const { return mDriver ? mDriver->work_area(*mDriver) : Rect(); }

Rect SexyAppBase::GetDesktopRect() const { return mDriver ? mDriver->desktop(*mDriver) : Rect(); }

// Ignored in full screen, where MakeWindow chooses the size by calling the driver directly.
void SexyAppBase::MoveWindow(int x, int y, int width, int height)
{
    if (mDriver && mHWnd && mIsWindowed)
        mDriver->move_window(*mDriver, x, y, width, height);
}

} // namespace Sexy
