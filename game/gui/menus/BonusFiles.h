#pragma once
// Where the bonus content writes a file the player asked for: the save-file chooser owned by the
// application window, which is minimised for the chooser while it runs full screen and restored
// afterwards.
#include "win32/SaveFileChooser.h"

#include <optional>
#include <string>

namespace tovak::popcap_game::kr_engine {

// The chosen path, or nothing when the player cancelled (or nothing could be asked). The extension
// is the one the caller adds to a chosen name without it, which the chooser counts in the name's length.
// The chooser offers the player's folder for the kind of file.
std::optional<std::string> choose_bonus_save_path(const std::string& preset_name, const std::string& extension,
                                                  win32::SaveFileKind kind);

// What the chooser and the failure's box say: the texts of the language file's node
// "root/bonus_content/save_copy" (title, prompt, pictures, music, cancel, no_folder_name, too_long,
// too_long_with_extension, failed and saved with "%path%"); the framework's English stands in for one missing.
win32::SaveFileTexts bonus_save_texts();

// The name a copy is proposed under: the one the player sees (a track's title) made a bare file
// name, or the internal one when nothing of it is left.
std::string bonus_file_name(const std::wstring& shown, const std::string& internal);

// Tells the player in a message box that the copy could not be written at the path.
void tell_bonus_save_failed(const std::string& path);
// Tells the player in a message box where the copy was written.
void tell_bonus_saved(const std::string& path);

} // namespace tovak::popcap_game::kr_engine
