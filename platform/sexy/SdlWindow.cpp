// The SDL window: one window with a renderer whose logical size is the window's size (in full
// screen the display's, or the mode size chosen by sizing the window, which SDL scales to the
// display with bars), and mouse positions arrive in logical coordinates. A frame is one texture
// upload and one copy, through SDL's software renderer where OpenGL runs on the CPU.
#include "sexy/KeyCodes.h"
#include "sexy/Utf8_local.h"
#include "sexy/WindowDriver_local.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace Sexy {

namespace {

struct Sdl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int texture_width = 0;
    int texture_height = 0;
    SDL_Cursor* cursors[2] = {nullptr, nullptr};
    std::deque<uint32_t> typed; // UTF-16 units of text not yet reported
    int pointer_x = 0;          // the last pointer position the events reported
    int pointer_y = 0;
    // Events of another window of ours (a dialog's owner while the dialog runs): the window's own
    // events are given back to the queue when this window goes, its input is dropped (a modal
    // dialog's owner takes no input).
    std::vector<SDL_Event> others;
};

Sdl& state(WindowDriver& d) { return *static_cast<Sdl*>(d.self); }

void destroy_window(WindowDriver& d)
{
    Sdl& s = state(d);
    if (s.texture)
        SDL_DestroyTexture(s.texture);
    if (s.renderer)
        SDL_DestroyRenderer(s.renderer);
    if (s.window)
        SDL_DestroyWindow(s.window);
    s.texture = nullptr;
    s.renderer = nullptr;
    s.window = nullptr;
    s.texture_width = s.texture_height = 0;
    s.typed.clear();
    for (SDL_Event& e : s.others)
        SDL_PushEvent(&e);
    s.others.clear();
}

void close(WindowDriver& d)
{
    Sdl& s = state(d);
    destroy_window(d);
    for (SDL_Cursor*& c : s.cursors)
        if (c)
            SDL_FreeCursor(c);
    delete &s;
    d.self = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void borders(SDL_Window* w, int& top, int& left, int& bottom, int& right)
{
    top = left = bottom = right = 0;
    if (SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
}

// Whether an "accelerated" renderer draws through OpenGL that a program runs on the CPU (Mesa's
// llvmpipe, softpipe or swrast on a display without a GPU, such as a virtual frame buffer). Such a
// renderer spends far more drawing the finished frame than SDL's software renderer spends copying
// it to the window.
bool draws_on_the_cpu(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || SDL_strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int gl_renderer = 0x1F01;
    const unsigned char* name = get_string && SDL_GL_GetCurrentContext() ? get_string(gl_renderer) : nullptr;
    return name && IsSoftwareGlRenderer(reinterpret_cast<const char*>(name));
}

bool create_window(WindowDriver& d, const WindowSpec& spec)
{
    Sdl& s = state(d);
    destroy_window(d);
    Uint32 flags = SDL_WINDOW_SHOWN | (spec.windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    int x = spec.x, y = spec.y, width = spec.width, height = spec.height;
    SDL_Rect display;
    if (!spec.windowed && SDL_GetDisplayBounds(0, &display) == 0) {
        // Full screen is made over the whole display. Where no window manager grants the full
        // screen (an X server without one), SDL counts the window at the display's size whatever
        // size it was made at, and only a window made at that size really has it.
        x = display.x;
        y = display.y;
        width = display.w;
        height = display.h;
    } else if (!spec.windowed) {
        x = y = SDL_WINDOWPOS_UNDEFINED;
    }
    s.window = SDL_CreateWindow(spec.title.c_str(), x, y, width, height, flags);
    if (!s.window)
        return false;
    if (spec.windowed) { // the position given is the outer corner
        int top, left, bottom, right;
        borders(s.window, top, left, bottom, right);
        if (top || left)
            SDL_SetWindowPosition(s.window, spec.x + left, spec.y + top);
    }
    s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED);
    if (s.renderer && draws_on_the_cpu(s.renderer)) {
        SDL_DestroyRenderer(s.renderer);
        s.renderer = nullptr;
    }
    if (!s.renderer) {
        // The window's own framebuffer, not one more renderer that SDL would choose behind it.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!s.renderer) {
        destroy_window(d);
        return false;
    }
    // The client area is the size the window has: the one asked for in a window, the display's in
    // full screen (where sizing the window chooses another, which SDL scales to the display).
    int client_width = spec.width, client_height = spec.height;
    if (!spec.windowed)
        SDL_GetWindowSize(s.window, &client_width, &client_height);
    SDL_RenderSetLogicalSize(s.renderer, client_width, client_height);
    return true;
}

void set_title(WindowDriver& d, const std::string& title)
{
    if (state(d).window)
        SDL_SetWindowTitle(state(d).window, title.c_str());
}

int key_code(const SDL_Keysym& k)
{
    if (int code = KeyCodeFromSdlKey(k.sym))
        return code;
    // Letters and digits of other layouts: the key's place on a US keyboard, as Windows names it.
    if (k.scancode >= SDL_SCANCODE_A && k.scancode <= SDL_SCANCODE_Z)
        return 'A' + (k.scancode - SDL_SCANCODE_A);
    if (k.scancode >= SDL_SCANCODE_1 && k.scancode <= SDL_SCANCODE_9)
        return '1' + (k.scancode - SDL_SCANCODE_1);
    if (k.scancode == SDL_SCANCODE_0)
        return '0';
    return KEYCODE_UNKNOWN;
}

// Appends the UTF-16 units of UTF-8 text; malformed bytes are dropped.
void queue_text(std::deque<uint32_t>& out, const char* text)
{
    for (wchar_t unit : Utf16FromUtf8(text))
        out.push_back(static_cast<uint32_t>(unit));
}

int button_of(Uint8 b)
{
    switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

// Where a drop lands. SDL's drop events carry no position, and while a file manager drags the
// pointer is grabbed, so no motion reaches the window. On X11 the pointer is asked for (in
// logical coordinates); elsewhere the last position the events reported is taken.
void drop_point(Sdl& s, int& x, int& y)
{
    x = s.pointer_x;
    y = s.pointer_y;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!s.window || !driver || SDL_strcmp(driver, "x11") != 0)
        return;
    int gx = 0, gy = 0, wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(s.window, &wx, &wy);
    float lx = static_cast<float>(gx - wx), ly = static_cast<float>(gy - wy);
    if (s.renderer)
        SDL_RenderWindowToLogical(s.renderer, gx - wx, gy - wy, &lx, &ly);
    x = static_cast<int>(lx);
    y = static_cast<int>(ly);
}

bool translate(Sdl& s, const SDL_Event& e, WindowEvent& out)
{
    out = WindowEvent();
    switch (e.type) {
    case SDL_QUIT: out.type = WindowEvent::Close; return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out.key = key_code(e.key.keysym);
        if (!out.key)
            return false;
        out.type = e.type == SDL_KEYDOWN ? WindowEvent::KeyDown : WindowEvent::KeyUp;
        out.repeat = e.key.repeat != 0;
        return true;
    case SDL_TEXTINPUT: queue_text(s.typed, e.text.text); return false;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Normalised positions into the client area's logical size.
        int w = 0, h = 0;
        if (s.renderer)
            SDL_RenderGetLogicalSize(s.renderer, &w, &h);
        if ((w <= 0 || h <= 0) && s.window)
            SDL_GetWindowSize(s.window, &w, &h);
        out.type = e.type == SDL_FINGERDOWN ? WindowEvent::TouchDown
                   : e.type == SDL_FINGERUP ? WindowEvent::TouchUp
                                            : WindowEvent::TouchMove;
        out.x = static_cast<int>(e.tfinger.x * static_cast<float>(w));
        out.y = static_cast<int>(e.tfinger.y * static_cast<float>(h));
        out.contact = static_cast<int>(e.tfinger.fingerId & 0x7FFFFFFF);
        return true;
    }
    case SDL_DROPBEGIN: out.type = WindowEvent::DropBegin; return true;
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
        if (!e.drop.file)
            return false;
        out.text = e.drop.file;
        SDL_free(e.drop.file); // the receiver owns the name
        if (e.type != SDL_DROPFILE)
            return false;
        out.type = WindowEvent::DropFile;
        return true;
    case SDL_DROPCOMPLETE:
        out.type = WindowEvent::DropComplete;
        drop_point(s, out.x, out.y);
        return true;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID)
            return false; // the finger events report it
        s.pointer_x = e.motion.x;
        s.pointer_y = e.motion.y;
        out.type = WindowEvent::MouseMove;
        out.x = e.motion.x;
        out.y = e.motion.y;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID)
            return false;
        out.button = button_of(e.button.button);
        if (out.button < 0)
            return false;
        out.type = e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::MouseDown : WindowEvent::MouseUp;
        out.x = s.pointer_x = e.button.x;
        out.y = s.pointer_y = e.button.y;
        out.clicks = e.button.clicks > 0 && e.button.clicks % 2 == 0 ? 2 : 1; // as Windows: every second press
        return true;
    case SDL_MOUSEWHEEL:
        out.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (!out.wheel)
            return false;
        out.type = WindowEvent::MouseWheel;
        return true;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: out.type = WindowEvent::Close; return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.type = WindowEvent::FocusGained; return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.type = WindowEvent::FocusLost; return true;
        case SDL_WINDOWEVENT_MINIMIZED: out.type = WindowEvent::Minimized; return true;
        case SDL_WINDOWEVENT_RESTORED: out.type = WindowEvent::Restored; return true;
        case SDL_WINDOWEVENT_LEAVE: out.type = WindowEvent::MouseLeave; return true;
        default: return false;
        }
    default: return false;
    }
}

// The window an event is addressed to; 0 for events of no window (a quit, a finger).
Uint32 window_of(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_WINDOWEVENT: return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID;
    case SDL_TEXTINPUT: return e.text.windowID;
    case SDL_TEXTEDITING: return e.edit.windowID;
    case SDL_MOUSEMOTION: return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_MOUSEWHEEL: return e.wheel.windowID;
    case SDL_DROPBEGIN:
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPCOMPLETE: return e.drop.windowID;
    default: return 0;
    }
}

// Whether the event belongs to another window that still exists: SDL has one queue for all.
bool for_another_window(const Sdl& s, const SDL_Event& e)
{
    const Uint32 id = window_of(e);
    return s.window && id != 0 && id != SDL_GetWindowID(s.window) && SDL_GetWindowFromID(id) != nullptr;
}

bool poll_event(WindowDriver& d, WindowEvent& out)
{
    Sdl& s = state(d);
    SDL_Event e;
    for (;;) {
        if (!s.typed.empty()) {
            out = WindowEvent();
            out.type = WindowEvent::Char;
            out.ch = s.typed.front();
            s.typed.pop_front();
            return true;
        }
        if (!SDL_PollEvent(&e))
            return false;
        if (for_another_window(s, e)) {
            if (e.type == SDL_WINDOWEVENT)
                s.others.push_back(e);
            else if ((e.type == SDL_DROPFILE || e.type == SDL_DROPTEXT) && e.drop.file)
                SDL_free(e.drop.file);
            continue;
        }
        if (translate(s, e, out))
            return true;
    }
}

// Clears what the frame at `frame` leaves of the client area, the bars beside it; the whole target
// where the logical size leaves bars of its own around the client area. A renderer without a GPU
// then fills only the bars, not the whole window under the frame.
void clear_around(SDL_Renderer* renderer, const SDL_Rect& frame)
{
    int client_width = 0, client_height = 0, out_width = 0, out_height = 0;
    float scale_x = 0, scale_y = 0;
    SDL_RenderGetLogicalSize(renderer, &client_width, &client_height);
    SDL_RenderGetScale(renderer, &scale_x, &scale_y);
    if (client_width <= 0 || client_height <= 0 || SDL_GetRendererOutputSize(renderer, &out_width, &out_height) != 0 ||
        std::lround(client_width * scale_x) != out_width || std::lround(client_height * scale_y) != out_height) {
        SDL_RenderClear(renderer);
        return;
    }
    const int right = frame.x + frame.w, bottom = frame.y + frame.h;
    const SDL_Rect bars[4] = {{0, 0, client_width, frame.y},
                              {0, bottom, client_width, client_height - bottom},
                              {0, frame.y, frame.x, frame.h},
                              {right, frame.y, client_width - right, frame.h}};
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0)
            SDL_RenderFillRect(renderer, &bar);
}

void present(WindowDriver& d, const uint32_t* pixels, int width, int height, int pitch, int x, int y)
{
    Sdl& s = state(d);
    if (!s.renderer || !pixels || width <= 0 || height <= 0)
        return;
    if (!s.texture || s.texture_width != width || s.texture_height != height) {
        if (s.texture)
            SDL_DestroyTexture(s.texture);
        // The frame is opaque: its alpha byte is not looked at, so a renderer without a GPU copies
        // it to a window of the same format instead of blending it.
        s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
        s.texture_width = s.texture ? width : 0;
        s.texture_height = s.texture ? height : 0;
        if (!s.texture)
            return;
    }
    SDL_UpdateTexture(s.texture, nullptr, pixels, pitch * 4);
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    clear_around(s.renderer, SDL_Rect{x, y, width, height});
    SDL_Rect dst{x, y, width, height};
    SDL_RenderCopy(s.renderer, s.texture, nullptr, &dst);
    SDL_RenderPresent(s.renderer);
}

int display_of(Sdl& s)
{
    int i = s.window ? SDL_GetWindowDisplayIndex(s.window) : 0;
    return i < 0 ? 0 : i;
}

Rect desktop(WindowDriver& d)
{
    SDL_Rect r;
    if (SDL_GetDisplayBounds(display_of(state(d)), &r) != 0)
        return Rect(0, 0, 1024, 768);
    return Rect(r.x, r.y, r.w, r.h);
}

Rect work_area(WindowDriver& d)
{
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(display_of(state(d)), &r) != 0)
        return desktop(d);
    return Rect(r.x, r.y, r.w, r.h);
}

bool window_rect(WindowDriver& d, Rect& out)
{
    Sdl& s = state(d);
    if (!s.window)
        return false;
    int x, y, w, h, top, left, bottom, right;
    SDL_GetWindowPosition(s.window, &x, &y);
    SDL_GetWindowSize(s.window, &w, &h);
    borders(s.window, top, left, bottom, right);
    out = Rect(x - left, y - top, w + left + right, h + top + bottom);
    return true;
}

bool full_screen(const Sdl& s)
{
    return (SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

// Full screen keeps the desktop's own mode: the client area is the renderer's logical size, which
// SDL scales to the display, and sizing the window chooses that size.
bool client_rect(WindowDriver& d, Rect& out)
{
    Sdl& s = state(d);
    if (!s.window)
        return false;
    int w = 0, h = 0;
    if (full_screen(s) && s.renderer)
        SDL_RenderGetLogicalSize(s.renderer, &w, &h);
    if (w <= 0 || h <= 0)
        SDL_GetWindowSize(s.window, &w, &h);
    out = Rect(0, 0, w, h);
    return true;
}

void move_window(WindowDriver& d, int x, int y, int width, int height)
{
    Sdl& s = state(d);
    if (!s.window)
        return;
    if (full_screen(s)) {
        if (s.renderer && width > 0 && height > 0)
            SDL_RenderSetLogicalSize(s.renderer, width, height);
        return;
    }
    int top, left, bottom, right;
    borders(s.window, top, left, bottom, right);
    SDL_SetWindowSize(s.window, std::max(1, width - left - right), std::max(1, height - top - bottom));
    SDL_SetWindowPosition(s.window, x + left, y + top);
}

bool has_focus(WindowDriver& d)
{
    Sdl& s = state(d);
    return s.window && (SDL_GetWindowFlags(s.window) & SDL_WINDOW_INPUT_FOCUS);
}

void set_cursor(WindowDriver& d, int cursor)
{
    Sdl& s = state(d);
    int i = cursor == 1 ? 1 : 0;
    if (!s.cursors[i])
        s.cursors[i] = SDL_CreateSystemCursor(i ? SDL_SYSTEM_CURSOR_HAND : SDL_SYSTEM_CURSOR_ARROW);
    if (s.cursors[i])
        SDL_SetCursor(s.cursors[i]);
}

void show_cursor(WindowDriver&, bool shown) { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

bool warp_cursor(WindowDriver& d, int x, int y)
{
    Sdl& s = state(d);
    if (!s.window)
        return false;
    SDL_WarpMouseInWindow(s.window, x, y);
    return true;
}

bool client_origin(WindowDriver& d, int& x, int& y)
{
    Sdl& s = state(d);
    if (!s.window)
        return false;
    SDL_GetWindowPosition(s.window, &x, &y);
    return true;
}

int key_state(WindowDriver&, int key)
{
    const SDL_Keymod mods = SDL_GetModState();
    switch (key) {
    case 16: return (mods & KMOD_SHIFT) ? 1 : 0;
    case 17: return (mods & KMOD_CTRL) ? 1 : 0;
    case 18: return (mods & KMOD_ALT) ? 1 : 0;
    default: break;
    }
    // Letters and digits by their upper-case character, wherever the keyboard layout puts them.
    SDL_Keycode code = SDLK_UNKNOWN;
    if (key >= 'A' && key <= 'Z')
        code = SDLK_a + (key - 'A');
    else if (key >= '0' && key <= '9')
        code = SDLK_0 + (key - '0');
    else
        return -1;
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    const SDL_Scancode scancode = SDL_GetScancodeFromKey(code);
    return keys && scancode > 0 && scancode < count && keys[scancode] ? 1 : 0;
}

// Like the system's focus call, nothing happens while the window has the focus already: callers
// ask for it at every poll and every drag step. Raising asks a window manager for the focus; where
// there is none, nobody answers, so the window takes the input focus itself.
void focus_window(WindowDriver& d)
{
    Sdl& s = state(d);
    if (!s.window || has_focus(d))
        return;
    SDL_RaiseWindow(s.window);
    SDL_SetWindowInputFocus(s.window);
}

void hide_window(WindowDriver& d)
{
    Sdl& s = state(d);
    if (s.window)
        SDL_HideWindow(s.window);
}

void minimize_window(WindowDriver& d)
{
    Sdl& s = state(d);
    if (s.window)
        SDL_MinimizeWindow(s.window);
}

void restore_window(WindowDriver& d)
{
    Sdl& s = state(d);
    if (s.window)
        SDL_RestoreWindow(s.window);
}

bool is_minimized(WindowDriver& d)
{
    Sdl& s = state(d);
    return s.window && (SDL_GetWindowFlags(s.window) & SDL_WINDOW_MINIMIZED) != 0;
}

void set_icon(WindowDriver& d, const uint32_t* pixels, int width, int height)
{
    Sdl& s = state(d);
    if (!s.window || !pixels || width <= 0 || height <= 0)
        return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32, width * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    if (!icon)
        return;
    SDL_SetWindowIcon(s.window, icon);
    SDL_FreeSurface(icon);
}

} // namespace

bool IsSoftwareGlRenderer(std::string_view name)
{
    auto has = [name](std::string_view word) {
        return std::search(name.begin(), name.end(), word.begin(), word.end(), [](char a, char b) {
                   return SDL_tolower(static_cast<unsigned char>(a)) == b;
               }) != name.end();
    };
    return has("llvmpipe") || has("softpipe") || has("swrast") || has("software rasterizer") || has("gdi generic");
}

std::string SdlRendererName(WindowDriver& d)
{
    SDL_RendererInfo info;
    const Sdl& s = state(d);
    return s.renderer && SDL_GetRendererInfo(s.renderer, &info) == 0 && info.name ? info.name : "";
}

std::string SdlVideoDriverName()
{
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    return driver ? driver : "";
}

bool OpenSdlWindowDriver(WindowDriver& d, const WindowDriverOptions&)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "window: SDL's video does not start: %s\n", SDL_GetError());
        return false;
    }
    d.self = new Sdl;
    d.close = close;
    d.create_window = create_window;
    d.destroy_window = destroy_window;
    d.set_title = set_title;
    d.poll_event = poll_event;
    d.present = present;
    d.desktop = desktop;
    d.work_area = work_area;
    d.window_rect = window_rect;
    d.client_rect = client_rect;
    d.move_window = move_window;
    d.has_focus = has_focus;
    d.set_cursor = set_cursor;
    d.set_icon = set_icon;
    d.show_cursor = show_cursor;
    d.warp_cursor = warp_cursor;
    d.client_origin = client_origin;
    d.key_state = key_state;
    d.focus_window = focus_window;
    d.hide_window = hide_window;
    d.minimize_window = minimize_window;
    d.restore_window = restore_window;
    d.is_minimized = is_minimized;
    return true;
}

} // namespace Sexy
