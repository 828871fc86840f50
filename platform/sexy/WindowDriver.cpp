#include "sexy/WindowDriver.h"

#include "sexy/WindowDriver_local.h"

#include <cstdio>
#include <string_view>

namespace Sexy {

namespace {

struct Bootstrap {
    const char* name;
    bool (*open)(WindowDriver&, const WindowDriverOptions&);
};

// Tried in this order; headless opens everywhere and stays last.
const Bootstrap kBackends[] = {
    {"sdl", OpenSdlWindowDriver},
    {"headless", OpenHeadlessWindowDriver},
};

void no_close(WindowDriver&) {}
bool no_create(WindowDriver&, const WindowSpec&) { return true; }
void no_destroy(WindowDriver&) {}
void no_title(WindowDriver&, const std::string&) {}
bool no_event(WindowDriver&, WindowEvent&) { return false; }
void no_present(WindowDriver&, const uint32_t*, int, int, int, int, int) {}
Rect default_desktop(WindowDriver&) { return Rect(0, 0, 1920, 1080); }
// Goes through the table, so a backend that supplies only its desktop gets that rectangle as its
// work area.
Rect default_work_area(WindowDriver& d) { return d.desktop(d); }
bool no_rect(WindowDriver&, Rect&) { return false; }
void no_move(WindowDriver&, int, int, int, int) {}
bool always_focused(WindowDriver&) { return true; }
void no_cursor(WindowDriver&, int) {}
void no_icon(WindowDriver&, const uint32_t*, int, int) {}
void no_show_cursor(WindowDriver&, bool) {}
// -1 means not known, which a caller can tell apart from 0, a key that is up.
int unknown_key_state(WindowDriver&, int) { return -1; }
void no_focus(WindowDriver&) {}
void no_hide(WindowDriver&) {}
bool no_warp(WindowDriver&, int, int) { return false; }
void no_minimize(WindowDriver&) {}
bool never_minimized(WindowDriver&) { return false; }
// Without a window frame the client area starts at the window's corner.
bool outer_origin(WindowDriver& d, int& x, int& y)
{
    // When the window has no rectangle, x and y keep the caller's values and the result is false.
    Rect outer;
    if (!d.window_rect(d, outer))
        return false;
    x = outer.mX;
    y = outer.mY;
    return true;
}

void fill_defaults(WindowDriver& d)
{
    if (!d.close)
        d.close = no_close;
    if (!d.create_window)
        d.create_window = no_create;
    if (!d.destroy_window)
        d.destroy_window = no_destroy;
    if (!d.set_title)
        d.set_title = no_title;
    if (!d.poll_event)
        d.poll_event = no_event;
    if (!d.present)
        d.present = no_present;
    if (!d.desktop)
        d.desktop = default_desktop;
    if (!d.work_area)
        d.work_area = default_work_area;
    if (!d.window_rect)
        d.window_rect = no_rect;
    if (!d.client_rect)
        d.client_rect = no_rect;
    if (!d.move_window)
        d.move_window = no_move;
    if (!d.has_focus)
        d.has_focus = always_focused;
    if (!d.set_cursor)
        d.set_cursor = no_cursor;
    if (!d.set_icon)
        d.set_icon = no_icon;
    if (!d.show_cursor)
        d.show_cursor = no_show_cursor;
    if (!d.warp_cursor)
        d.warp_cursor = no_warp;
    if (!d.client_origin)
        d.client_origin = outer_origin;
    if (!d.key_state)
        d.key_state = unknown_key_state;
    if (!d.focus_window)
        d.focus_window = no_focus;
    if (!d.hide_window)
        d.hide_window = no_hide;
    if (!d.minimize_window)
        d.minimize_window = no_minimize;
    if (!d.restore_window)
        d.restore_window = no_minimize;
    if (!d.is_minimized)
        d.is_minimized = never_minimized;
}

} // namespace

void WindowDriverCloser::operator()(WindowDriver* driver) const
{
    if (!driver)
        return;
    // The window goes first, while the backend state that close frees still exists.
    driver->destroy_window(*driver);
    driver->close(*driver);
    delete driver;
}

std::vector<std::string> WindowDriverNames()
{
    std::vector<std::string> names;
    for (const Bootstrap& b : kBackends)
        names.push_back(b.name);
    return names;
}

WindowDriverPtr OpenWindowDriver(const std::string& name, const WindowDriverOptions& options)
{
    for (const Bootstrap& b : kBackends) {
        // An unknown name skips every entry, so the loop runs out and the result is null.
        if (!name.empty() && name != b.name)
            continue;
        auto driver = std::make_unique<WindowDriver>();
        driver->name = b.name;
        // If the opener fails, only the table is deleted and close is not called, so an opener
        // must release its own state before answering false.
        if (b.open(*driver, options)) {
            fill_defaults(*driver);
            WindowDriverPtr opened(driver.release());
            // With an empty name and SDL on "offscreen", the opened driver is closed again and the
            // loop goes on to headless; with the name "sdl" the same driver is returned.
            if (name.empty() && opened->self && std::string_view(b.name) == "sdl") {
                const std::string video = SdlVideoDriverName();
                if (!VideoDriverShowsWindows(video.c_str())) {
                    // A window nobody sees would run for ever with nothing said.
                    std::fprintf(stderr, "window: SDL's video driver \"%s\" shows no window; running headless\n",
                                 video.c_str());
                    // Closes the SDL driver fully before the next backend is opened.
                    opened.reset();
                    continue;
                }
            }
            return opened;
        }
        // A backend asked for by name has no fallback: its failure gives null, not headless.
        if (!name.empty())
            break;
    }
    return nullptr;
}

bool VideoDriverShowsWindows(const char* sdl_video_driver)
{
    // A string_view must not be built from a null pointer, so null is treated as the empty name,
    // which counts as showing nothing.
    const std::string_view v = sdl_video_driver ? sdl_video_driver : "";
    return !v.empty() && v != "dummy" && v != "offscreen";
}

} // namespace Sexy
