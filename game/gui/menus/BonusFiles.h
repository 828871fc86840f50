#pragma once
// Where the bonus content writes a file the player asked for: the save-file chooser owned by the
// application window, which is minimised for the chooser while it runs full screen and restored
// afterwards.
#include <optional>
#include <string>

namespace tovak::popcap_game::kr_engine {

// The chosen path, or nothing when the player cancelled (or nothing could be asked). The extension
// is the one the caller adds to a chosen name without it, which the chooser counts in the name's length.
std::optional<std::string> choose_bonus_save_path(const std::string& preset_name, const std::string& extension);

// Tells the player in a message box that the copy could not be written at the path.
void tell_bonus_save_failed(const std::string& path);

} // namespace tovak::popcap_game::kr_engine
