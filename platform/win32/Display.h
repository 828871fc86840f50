#pragma once
// The primary screen, as the system metrics SM_CXSCREEN and SM_CYSCREEN report it: the desktop
// mode of the first display, known before any window opens. Tests replace the source.
#include <functional>

namespace win32 {

struct ScreenSize {
    int width = 0;
    int height = 0;
};

using ScreenSizeSource = std::function<ScreenSize()>;

// The primary screen's size in pixels. Without a display: 1920 by 1080, the headless window
// layer's desktop.
ScreenSize primary_screen_size();
// Installs a source (an empty one restores the display's); returns the previous one.
ScreenSizeSource set_primary_screen_size_source(ScreenSizeSource source);

} // namespace win32
