#pragma once
// The window layer: one table of operations per backend. The backends form one ordered list,
// "sdl" first and "headless" last; headless always opens, needs no display and can write every
// presented frame to a PNG file. A driver is chosen once, by name or as the first that opens;
// operations a backend leaves empty are filled with defaults then, so callers never check them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sexy/Rect.h"

namespace Sexy {

struct WindowEvent {
    enum Type {
        None,
        Close,      // the user asked to close the window
        KeyDown,    // key (a KeyCode), repeat
        KeyUp,      // key
        Char,       // ch: one UTF-16 code unit of typed text
        MouseMove,  // x, y
        MouseDown,  // x, y, button (0 primary, 1 secondary, 2 middle), clicks (1 or 2)
        MouseUp,    // x, y, button
        MouseWheel, // wheel: notches, positive away from the user
        MouseLeave, // the cursor left the window
        FocusGained,
        FocusLost,
        Minimized,
        Restored,
        TouchDown, // x, y, contact
        TouchMove, // x, y, contact
        TouchUp,   // x, y, contact
        // A drop of files on the window: one DropBegin, one DropFile (text: the file's UTF-8
        // path) per file, then DropComplete at the pointer (x, y).
        DropBegin,
        DropFile,
        DropComplete,
    };
    Type type = None;
    int x = 0; // mouse positions: the window's client coordinates in its logical size
    int y = 0;
    int key = 0;
    bool repeat = false;
    uint32_t ch = 0;
    int button = 0;
    int clicks = 1;
    int wheel = 0;
    int contact = -1; // touch contact id
    std::string text;
};

struct WindowSpec {
    std::string title; // UTF-8
    int x = 0;         // the outer top-left corner on the desktop; ignored in full screen
    int y = 0;
    int width = 0;  // the client area's logical size; full screen scales it to the display,
    int height = 0; // keeping its proportions
    bool windowed = true;
};

struct WindowDriverOptions {
    std::string dump_folder; // headless: write presented frames here as frame00000.png, ...
};

struct WindowDriver {
    const char* name = "";
    void* self = nullptr; // the backend's own state; freed by close

    void (*close)(WindowDriver&) = nullptr;
    bool (*create_window)(WindowDriver&, const WindowSpec&) = nullptr; // replaces an open window
    void (*destroy_window)(WindowDriver&) = nullptr;
    void (*set_title)(WindowDriver&, const std::string& utf8) = nullptr;
    bool (*poll_event)(WindowDriver&, WindowEvent&) = nullptr; // false when none is pending
    // Shows one frame of 32-bit A8R8G8B8 pixels (pitch in pixels) at (x, y) of the client area,
    // the rest of which is black.
    void (*present)(WindowDriver&, const uint32_t* pixels, int width, int height, int pitch, int x, int y) = nullptr;
    Rect (*desktop)(WindowDriver&) = nullptr;            // the display's size
    Rect (*work_area)(WindowDriver&) = nullptr;          // the part of the display free for windows
    bool (*window_rect)(WindowDriver&, Rect&) = nullptr; // outer rectangle on the desktop
    bool (*client_rect)(WindowDriver&, Rect&) = nullptr; // (0, 0, client width, client height)
    void (*move_window)(WindowDriver&, int x, int y, int width, int height) = nullptr; // outer
    bool (*has_focus)(WindowDriver&) = nullptr;
    void (*set_cursor)(WindowDriver&, int cursor) = nullptr; // CURSOR_POINTER or CURSOR_HAND
    void (*set_icon)(WindowDriver&, const uint32_t* pixels, int width, int height) = nullptr; // A8R8G8B8
    void (*show_cursor)(WindowDriver&, bool shown) = nullptr;       // the system cursor over the window
    bool (*client_origin)(WindowDriver&, int& x, int& y) = nullptr; // the client area's corner on the desktop
    // The live state of a virtual key (Shift 16, Ctrl 17, Alt 18, letters and digits by their
    // upper-case character): 1 down, 0 up, -1 not known.
    int (*key_state)(WindowDriver&, int key) = nullptr;
    // Raises the window and gives it the keyboard focus; headless has nothing to focus.
    void (*focus_window)(WindowDriver&) = nullptr;
    // Takes the window off the screen (a fatal error's report shows instead); headless: nothing.
    void (*hide_window)(WindowDriver&) = nullptr;
    // Moves the system cursor to a point of the client area, whose move then comes to the
    // application as the mouse's; false when there is no system cursor to move (headless).
    bool (*warp_cursor)(WindowDriver&, int x, int y) = nullptr;
    // Minimises the window to the task bar, and brings a minimised one back; headless keeps the
    // state only.
    void (*minimize_window)(WindowDriver&) = nullptr;
    void (*restore_window)(WindowDriver&) = nullptr;
    bool (*is_minimized)(WindowDriver&) = nullptr;
};

// The backend names, in the order they are tried.
std::vector<std::string> WindowDriverNames();

// Opens the named backend, or the first that opens when the name is empty. Null when the name is
// unknown or that backend cannot open. The deleter closes the driver.
struct WindowDriverCloser {
    void operator()(WindowDriver* driver) const;
};
using WindowDriverPtr = std::unique_ptr<WindowDriver, WindowDriverCloser>;
// Without a name the first backend that opens and can show its window to a person: SDL on a video
// driver that shows nobody (see below) is passed over for headless, which is said on the standard
// error. A backend asked for by name opens wherever it can.
WindowDriverPtr OpenWindowDriver(const std::string& name, const WindowDriverOptions& options);

// Whether SDL's video driver of this name shows its windows to a person: its "dummy" and
// "offscreen" drivers (and none at all) show nobody.
bool VideoDriverShowsWindows(const char* sdl_video_driver);

// The headless backend's display, for tests of window placement: a desktop of 1920 x 1080 whose
// work area is the whole desktop until set otherwise. Applies to headless drivers opened later.
void SetHeadlessDisplay(const Rect& desktop, const Rect& workArea);
// The headless backend's desktop as set now.
Rect HeadlessDesktop();
// True once a headless driver could not write a presented frame to its dump folder (the run is then
// closed); the program's exit code says so.
bool FrameDumpFailed();
// How many frames a headless driver has presented.
int HeadlessFramesPresented(const WindowDriver& driver);

} // namespace Sexy
