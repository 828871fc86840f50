#pragma once
// The application: the window, its widget manager and the main loop.
//
// MakeWindow makes the window, lets the frame renderer take it (its device initialisation) and
// hands the outcome to Check3DAcceleration, which may end the window's set-up there; a tick that
// finds the renderer without a device makes the window again, so a failed device is retried.
//
// The main loop runs passes until the application shuts down. A pass runs steps until one of them
// made an update or had nothing to do. A step handles one pending window message or, when the
// frame time has passed, makes one tick: UpdateFrames, UpdateFramesF and, unless minimised,
// DrawFrame, which clears the screen image, draws the widgets and presents the image. Time comes
// from win32::now_ns and waiting goes through SleepMs, so a test that installs a time source and
// advances it in SleepMs runs any number of passes (RunPasses) without real time passing.
//
// The window has the application's width and height, or in the 4:3 shape (mIs3x4 with the 4:3
// size set) the wide size with the 4:3 screen in its middle (the letter-box offsets).
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sexy/ButtonListener.h"
#include "sexy/DialogListener.h"
#include "sexy/FrameGapMeter.h"
#include "sexy/Point.h"
#include "sexy/Rect.h"
#include "sexy/WindowDriver.h"

namespace Sexy {

class BaseCursorDrawer;

class Graphics;
class Image;
class MemoryImage;
class SexyAppBase;
class WidgetManager;

// A renderer that takes the screen over from the software screen image. MakeWindow tells it of
// every window it made; DrawFrame clears and draws the widgets on the image begin_frame answers
// (nothing when it answers null) and then calls end_frame, which presents.
class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    virtual void window_made(SexyAppBase& app) = 0;
    // False while the device could not be made on the current window.
    virtual bool device_ready() const { return true; }
    virtual Image* begin_frame() = 0;
    virtual void end_frame() = 0;
};

enum CursorNum { CURSOR_POINTER = 0, CURSOR_HAND = 1 };

class SexyAppBase : public ButtonListener, public DialogListener {
public:
    SexyAppBase();
    ~SexyAppBase() override;
    SexyAppBase(const SexyAppBase&) = delete;
    SexyAppBase& operator=(const SexyAppBase&) = delete;

    // Once: the resource manager hooks, then the window backend, the window and the screen image.
    virtual void Init();
    // The main loop; returns once the application has shut down.
    virtual void Start();
    // Ends the main loop after the current step; no hook is called after that.
    virtual void Shutdown();

    virtual bool UpdateApp();                  // one pass; false once shut down
    virtual bool UpdateAppStep(bool* updated); // one step; false when it had nothing to do
    virtual void UpdateFrames();               // the tick's update: the widget manager's
    virtual void UpdateFramesF(float frac);    // the tick's fractional update (frac of a frame time)
    virtual void DrawFrame();                  // the tick's draw and present
    virtual void DrawOverlay(Graphics*) {}     // drawn over the widgets before presenting

    // (Re)creates the window in the current shape and mode.
    virtual void MakeWindow();
    // The application's window gained or lost the input focus (after the widget manager heard it).
    virtual void GotFocus() {}
    virtual void LostFocus() {}
    // Told by the crash reporter that a fatal exception occurred: hides the window, so that the
    // report shows alone; applications that play music silence it as well.
    virtual void FatalExceptionOccurred();
    // In full screen, before the device takes the window: a desktop size the display cannot show
    // may be replaced by one it can (true when width and height were changed).
    virtual bool FitFullScreenSize(int& width, int& height)
    {
        (void)width;
        (void)height;
        return false;
    }
    // The outcome of the device initialisation on a new window; false ends MakeWindow there.
    virtual bool Check3DAcceleration(bool deviceReady)
    {
        (void)deviceReady;
        return true;
    }
    // Windowed or full screen; remakes the window when the mode changes or when forced.
    virtual void SwitchScreenMode(bool wantWindowed, bool is3D, bool force = false);
    // Sees every window message first (WindowMessage.h); true handles it, so the framework's own
    // handling is skipped, with result as its answer.
    virtual bool WindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t& result);
    // Called first by Init: making the resource manager and setting up its loaders.
    virtual void InitResourceManager() {}
    virtual void InitResourceLoaders() {}
    // Each program argument the framework does not know ("name" or "name=value"), in order, after
    // the resource loaders; false refuses it: "Invalid command line parameter: " and the name are
    // reported and the program ends before the main loop.
    virtual bool HandleCmdLineParam(const std::string& name, const std::string& value)
    {
        (void)name;
        (void)value;
        return false;
    }
    // The parameter the command line was refused for; empty when it was not.
    const std::string& RefusedCmdLineParam() const { return mRefusedCmdLineParam; }
    // Every wait of the loop; the real sleep by default.
    virtual void SleepMs(uint32_t ms);

    // While recording a demo: writes the demo file. Called on Ctrl+Alt+D during a recording; the
    // application also calls it when it ends and after a crash. Nothing by default.
    virtual void WriteDemoFile() {}

    // Runs up to count passes; returns how many ran before the application shut down.
    int RunPasses(int count);
    // Forgets the time owed to updates: the next step starts the clock afresh and its tick, due
    // at once, covers one frame time, however long ago the last one was.
    void RestartFrameClock();
    // Queues a window event as if the window had sent it (ahead of the backend's own).
    void PostWindowEvent(const WindowEvent& event);

    void SetTitle(const std::wstring& title); // stores mTitle and shows it in the caption
    // Shows the text in the caption, mTitle kept (SetTitle shows that again).
    void SetCaption(const std::wstring& caption);
    const std::wstring& GetCaption() const { return mCaption; } // what the caption shows
    void SetCursor(int cursorNum);
    void EnableCustomCursors(bool enabled);
    // The table of cursor drawers by cursor number: a cursor with a drawer is drawn by it.
    void SetCursorDrawer(int cursorNum, std::shared_ptr<BaseCursorDrawer> drawer); // empty removes
    std::shared_ptr<BaseCursorDrawer> GetCursorDrawer(int cursorNum) const;        // empty when none
    void SetSysCursorShown(bool shown); // the system cursor over the window (mSysCursorShown)
    // The client area's top-left corner on the desktop; (0, 0) while there is no window.
    Point GetClientOrigin() const;
    // The live state of a virtual key as the system tells it: 1 held, 0 not, -1 not known (no
    // window, or a backend that does not tell).
    int GetLiveKeyState(int key) const;
    void SetIcon(MemoryImage* image); // the window's icon; kept for windows made later

    // The window on the desktop; false while there is no window.
    bool GetWindowRect(Rect& outer) const;
    bool GetClientRect(Rect& client) const;
    Rect GetWorkArea() const; // the desktop area free for windows
    Rect GetDesktopRect() const;
    void MoveWindow(int x, int y, int width, int height); // outer rectangle; windowed only

    MemoryImage* GetScreenImage() const { return mScreenImage.get(); }
    // Borrowed; null goes back to the software screen image. Told of the current window at once.
    void SetFrameRenderer(FrameRenderer* renderer);
    FrameRenderer* GetFrameRenderer() const { return mFrameRenderer; }
    WindowDriver* GetWindowDriver() const { return mDriver.get(); }
    // The window to the task bar and back (nothing without a window driver).
    void MinimizeWindow();
    void RestoreWindow();
    bool IsWindowMinimized() const;

    // Identity.
    std::string mCompanyName;
    std::string mProductName;
    std::string mProductVersion;
    std::string mRegKey; // registry key below "Software\"
    std::wstring mTitle;
    std::wstring mCaption;

    // Screen and window.
    int mWidth = 640; // the screen the game draws, in pixels
    int mHeight = 480;
    bool mIsWindowed = true;
    bool mIs3x4 = false;          // use the 4:3 size inside the wide window
    bool mStretchPicture = false; // read when the device is made: the picture fills the screen
    int m3x4Width = 0;
    int m3x4Height = 0;
    int mWindowWidth = 0; // the size the screens are laid out in: the wide size in the 4:3 shape
    int mWindowHeight = 0;
    int mWideWidth = 0; // the wide size while the 4:3 size is in use; 0 otherwise
    int mWideHeight = 0;
    int mLetterboxX = 0; // where the 4:3 screen lies on the wide layout
    int mLetterboxY = 0;
    int mPreferredX = -1; // the window's stored position; -1: centred in the work area
    int mPreferredY = -1;
    void* mHWnd = nullptr; // the window; null while there is none
    bool mActive = false;  // the window is the active window
    bool mHasFocus = false;
    bool mMinimized = false;
    bool mShutdown = false;
    bool mDebugKeysEnabled = false; // Ctrl+Alt+D
    bool mShowFPS = false;          // the frame-rate display, with its display mode (Ctrl+F with the debug keys)
    int mShowFPSMode = 0;

    // Timing.
    int mFrameTime = 10;            // milliseconds per update
    bool mVariableTimestep = false; // an update covers the time since the last one
    bool mAllowSleep = true;        // sleep 1 ms while the next update is not due
    double mUpdateMultiplier = 1;   // game time per real time
    bool mUpdateOnlyFocused = false;
    int mUpdateDuration = 0; // milliseconds the current update covers
    int mUpdateCount = 0;
    int mDrawCount = 0;
    FrameGapMeter mFrameGaps; // the times between the frames that went to the screen

    std::string mRefusedCmdLineParam;

    int mCursorNum = CURSOR_POINTER;
    bool mCustomCursorsEnabled = false;
    std::map<int, std::shared_ptr<BaseCursorDrawer>> mCursorDrawers;
    bool mSysCursorShown = true;

    WidgetManager* mWidgetManager = nullptr; // owned

    // From the command line (CommandLine.h), read at construction.
    int mMaxFrames = 0; // quit after this many ticks; 0 runs on
    std::string mWindowDriverName;
    std::string mDumpFramesFolder;
    // The demo modes (--record FILE, --play FILE): the application keeps the demo file's content.
    bool mRecordingDemo = false;
    bool mPlayingDemo = false;
    std::string mDemoFileName;
    // The seed of the framework's random source, chosen at construction (a playback sets the
    // recorded one and seeds the source with it).
    uint32_t mRandSeed = 0;
    // The recorded input: every window event the loop handled while recording, each with the
    // number of updates made before it. A playback handles these at the same updates instead of
    // the window's own events (a close request of the window still ends it) and ends after
    // mDemoUpdateCount updates (0: no end).
    std::vector<uint8_t> mDemoBuffer;
    size_t mDemoBufferPos = 0;
    int mDemoUpdateCount = 0;

private:
    bool NextEvent(WindowEvent& event);
    bool NextDemoEvent(WindowEvent& event);
    void DispatchEvent(const WindowEvent& event);
    void HandleEvent(const WindowEvent& event);
    void OpenDriver();

    WindowDriverPtr mDriver;
    std::unique_ptr<MemoryImage> mScreenImage;
    FrameRenderer* mFrameRenderer = nullptr;
    std::unique_ptr<MemoryImage> mIcon;
    std::deque<WindowEvent> mPostedEvents;
    std::vector<std::string> mDroppedFiles; // of the drop under way
    bool mInitialized = false;
    bool mClockStarted = false;
    bool mStepIdle = false;
    int64_t mLastClockNs = 0;
    int64_t mTimeAccNs = 0;
};

// The application of the process; null while there is none.
extern SexyAppBase* gSexyAppBase;

} // namespace Sexy
