#pragma once
// The shape of the application's screen, as the engine's level paths and actions ask for it.

namespace tovak::popcap_game::kr_engine {

// True when the application's screen proportions differ from 4:3; false without an application.
bool is_wide_screen();
// The same for a size: width:height, reduced, is not 4:3 (an empty size is not wide).
bool is_wide_screen(int width, int height);

} // namespace tovak::popcap_game::kr_engine

namespace tovak::popcap_game::kr_engine {

// The sizes the scene's zoom blocks are computed from: the screen fixed when the window was first
// made (the size the scenes are drawn for, kept when the 4:3 shape later draws a narrower screen
// in the middle of the window), the window's client size, and the current screen (the window
// unless a screen-size override is above 0).
struct ScreenMetrics {
    int initial_width = 0, initial_height = 0;
    int window_width = 0, window_height = 0;
    int screen_width = 0, screen_height = 0;
    // The alternative screen size (the wide size while the window shows the 4:3 shape) and the
    // original size (the window's when first made), 0 when not set, and the play area's offset
    // inside the window.
    int alternative_width = 0, alternative_height = 0;
    int original_width = 0, original_height = 0;
    int offset_x = 0, offset_y = 0;
};
// The application's sizes (zeros without an application), or the override while one is set.
ScreenMetrics screen_metrics();
void set_screen_metrics_override(const ScreenMetrics* metrics); // null: the application's again

} // namespace tovak::popcap_game::kr_engine
