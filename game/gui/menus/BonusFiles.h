#pragma once
// Where the bonus content writes a file the player asked for: the save-file chooser owned by the
// application window, which is minimised for the chooser while it runs full screen and restored
// afterwards.
#include <optional>
#include <string>

namespace tovak::popcap_game::kr_engine {

// The chosen path, or nothing when the player cancelled (or nothing could be asked).
std::optional<std::string> choose_bonus_save_path(const std::string& preset_name);

} // namespace tovak::popcap_game::kr_engine
