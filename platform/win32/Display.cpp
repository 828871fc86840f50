/*
 * Reports the primary screen's size, from an installed source if there is one and otherwise from
 * SDL's desktop mode of display 0.
 */
#include "win32/Display.h"

#include <SDL.h>

#include <mutex>

namespace win32 {

namespace {

struct Override {
    std::mutex lock;
    ScreenSizeSource source;
};

Override& override_state()
{
    static Override o;
    return o;
}

ScreenSize display_size()
{
    // Returned whenever SDL cannot start video or reports no usable mode, so callers get a
    // positive size from here.
    const ScreenSize none{1920, 1080};
    // Video is shut down below only if it was started here; a program already using it keeps its
    // windows.
    const bool was_open = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!was_open && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return none;
    ScreenSize size = none;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0)
        size = ScreenSize{mode.w, mode.h};
    if (!was_open)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return size;
}

} // namespace

ScreenSize primary_screen_size()
{
    ScreenSizeSource source;
    {
        Override& o = override_state();
        std::lock_guard<std::mutex> hold(o.lock);
        // Copied under the lock and called outside it, so a source may replace itself without
        // deadlocking.
        source = o.source;
    }
    return source ? source() : display_size();
}

ScreenSizeSource set_primary_screen_size_source(ScreenSizeSource source)
{
    Override& o = override_state();
    std::lock_guard<std::mutex> hold(o.lock);
    ScreenSizeSource previous = std::move(o.source);
    o.source = std::move(source);
    return previous;
}

} // namespace win32
