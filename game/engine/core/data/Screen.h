#pragma once
// The shape of the application's screen, as the engine's level paths and actions ask for it.

namespace tovak::popcap_game::kr_engine {

// True when the application's screen proportions differ from 4:3; false without an application.
bool is_wide_screen();

} // namespace tovak::popcap_game::kr_engine
