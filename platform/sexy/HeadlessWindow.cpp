// The headless window: no display; every presented frame is counted and, when a dump folder is
// given, written to it as a PNG file.
#include "pixels/PngFile.h"
#include "sexy/WindowDriver_local.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <mutex>

namespace Sexy {

namespace {

// Guards the two rectangles below. A driver copies both when it opens, so a later change reaches
// only the drivers opened after it.
std::mutex g_display_mutex;
Rect g_desktop(0, 0, 1920, 1080);
Rect g_work_area(0, 0, 1920, 1080);

// Set by the first failed frame write and not reset here, so the failure can still be asked for
// after the driver is closed and its state deleted.
std::atomic<bool> g_frame_dump_failed{false};

// A termination request (SIGTERM, SIGINT) while a headless driver is open becomes a close event, as
// the SDL backend turns it into its quit event, so that the program shuts down and saves.
volatile std::sig_atomic_t g_terminate_requested = 0;
// Only a flag is set, because little else is allowed inside a signal handler; poll_event turns it
// into an event later.
void on_terminate(int) { g_terminate_requested = 1; }

// The state behind WindowDriver::self, allocated by OpenHeadlessWindowDriver and deleted by close.
struct Headless {
    std::string dump_folder;
    Rect desktop;
    Rect work_area;
    bool open = false;
    Rect outer;
    int frames = 0;
    bool dump_failed = false;
    bool close_pending = false; // a failed frame dump ends the run
    bool minimized = false;
    struct sigaction previous_term {};
    struct sigaction previous_int {};
};

// Needs an open driver: self is null after close and is not checked here.
Headless& state(WindowDriver& d) { return *static_cast<Headless*>(d.self); }

void close(WindowDriver& d)
{
    // The earlier signal handlers are put back before the delete, since their saved copies live in
    // this object.
    auto* h = static_cast<Headless*>(d.self);
    ::sigaction(SIGTERM, &h->previous_term, nullptr);
    ::sigaction(SIGINT, &h->previous_int, nullptr);
    delete h;
    d.self = nullptr;
}

bool poll_event(WindowDriver& d, WindowEvent& out)
{
    Headless& h = state(d);
    // Clearing the flag makes one request give one close event. If a dump failure is pending as
    // well, this call reports the signal and the next call reports the failure.
    if (g_terminate_requested) {
        g_terminate_requested = 0;
        out = WindowEvent();
        out.type = WindowEvent::Close;
        return true;
    }
    if (h.close_pending) {
        h.close_pending = false;
        out = WindowEvent();
        out.type = WindowEvent::Close;
        return true;
    }
    return false;
}

bool create_window(WindowDriver& d, const WindowSpec& spec)
{
    Headless& h = state(d);
    h.open = true;
    // A window that is not windowed covers the whole desktop, whatever position and size the spec
    // asks for.
    h.outer = spec.windowed ? Rect(spec.x, spec.y, spec.width, spec.height) : h.desktop;
    return true;
}

// Only the open mark is dropped; the frame count goes on from its old value if a window is created
// again.
void destroy_window(WindowDriver& d) { state(d).open = false; }

void present(WindowDriver& d, const uint32_t* pixels, int width, int height, int pitch, int, int)
{
    Headless& h = state(d);
    if (!h.open)
        return;
    // After one failed write no more files are tried, but frames are still counted.
    if (!h.dump_folder.empty() && !h.dump_failed) {
        char name[32];
        // The number is the count before this frame: the first file is frame00000.png, the third
        // frame00002.png. Past 99999 the name just grows, and even ten digits fit the buffer.
        std::snprintf(name, sizeof name, "/frame%05d.png", h.frames);
        // Frames are written often: fast compression, no filtering.
        pixels::PngOptions options;
        options.compression = 1;
        options.filter = false;
        if (!pixels::write_png_argb(h.dump_folder + name, pixels, width, height, pitch, options)) {
            std::fprintf(stderr, "headless window: cannot write frames to %s\n", h.dump_folder.c_str());
            h.dump_failed = true;
            h.close_pending = true;
            g_frame_dump_failed = true;
        }
    }
    ++h.frames;
}

Rect desktop(WindowDriver& d) { return state(d).desktop; }
Rect work_area(WindowDriver& d) { return state(d).work_area; }

bool window_rect(WindowDriver& d, Rect& out)
{
    Headless& h = state(d);
    // Without an open window the caller's rectangle is left untouched and the result is false.
    if (h.open)
        out = h.outer;
    return h.open;
}

bool client_rect(WindowDriver& d, Rect& out)
{
    Headless& h = state(d);
    // The window has no border, so the client area has the full outer size, moved to the origin:
    // an outer rectangle at (100, 50) of 640 x 480 gives (0, 0, 640, 480).
    if (h.open)
        out = Rect(0, 0, h.outer.mWidth, h.outer.mHeight);
    return h.open;
}

void move_window(WindowDriver& d, int x, int y, int width, int height)
{
    Headless& h = state(d);
    if (h.open)
        h.outer = Rect(x, y, width, height);
}

void make_folders(const std::string& folder)
{
    // Creates each level in turn: "/a/b" makes "/a", then "/a/b". The search starts at 1 to skip a
    // leading slash. Results of mkdir are ignored because a level may already exist; a folder that
    // can't be used shows up when the first frame is written.
    for (size_t pos = folder.find('/', 1);; pos = folder.find('/', pos + 1)) {
        ::mkdir(folder.substr(0, pos).c_str(), 0755);
        if (pos == std::string::npos)
            break;
    }
}

} // namespace

bool OpenHeadlessWindowDriver(WindowDriver& d, const WindowDriverOptions& options)
{
    auto* h = new Headless;
    h->dump_folder = options.dump_folder;
    if (!h->dump_folder.empty())
        make_folders(h->dump_folder);
    {
        std::lock_guard<std::mutex> lock(g_display_mutex);
        h->desktop = g_desktop;
        h->work_area = g_work_area;
    }
    struct sigaction term {};
    term.sa_handler = on_terminate;
    sigemptyset(&term.sa_mask);
    // Cleared before the handlers go in, so a request left over from an earlier driver does not
    // close this one at once.
    g_terminate_requested = 0;
    ::sigaction(SIGTERM, &term, &h->previous_term);
    ::sigaction(SIGINT, &term, &h->previous_int);
    d.self = h;
    d.close = close;
    d.poll_event = poll_event;
    d.create_window = create_window;
    d.destroy_window = destroy_window;
    d.present = present;
    d.desktop = desktop;
    d.work_area = work_area;
    d.window_rect = window_rect;
    d.client_rect = client_rect;
    d.move_window = move_window;
    // Minimizing is only remembered; present does not look at it, so frames are still counted and
    // dumped.
    d.minimize_window = [](WindowDriver& w) { static_cast<Headless*>(w.self)->minimized = true; };
    d.restore_window = [](WindowDriver& w) { static_cast<Headless*>(w.self)->minimized = false; };
    d.is_minimized = [](WindowDriver& w) { return static_cast<Headless*>(w.self)->minimized; };
    return true;
}

Rect HeadlessDesktop()
{
    std::lock_guard<std::mutex> lock(g_display_mutex);
    return g_desktop;
}

void SetHeadlessDisplay(const Rect& desktop, const Rect& workArea)
{
    // Both rectangles change under one lock, so an opening driver can't pair a new desktop with an
    // old work area.
    std::lock_guard<std::mutex> lock(g_display_mutex);
    g_desktop = desktop;
    g_work_area = workArea;
}

bool FrameDumpFailed() { return g_frame_dump_failed; }

int HeadlessFramesPresented(const WindowDriver& driver)
{
    // The name is compared before the cast, because self of another kind of driver points to a
    // different type.
    if (std::string(driver.name) != "headless" || !driver.self)
        return 0;
    return static_cast<const Headless*>(driver.self)->frames;
}

} // namespace Sexy
