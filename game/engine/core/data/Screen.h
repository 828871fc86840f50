#pragma once
// The shape of the application's screen, as the engine's level paths and actions ask for it.

namespace tovak::popcap_game::kr_engine {

// True when the application's screen proportions differ from 4:3; false without an application.
bool is_wide_screen();
// The same for a size: width:height, reduced, is not 4:3 (an empty size is not wide).
bool is_wide_screen(int width, int height);

} // namespace tovak::popcap_game::kr_engine
