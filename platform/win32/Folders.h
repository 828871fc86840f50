#pragma once
// Where things are: the executable, the per-user application data, temporary files.
#include <string>

namespace win32 {

// The executable's full path (/proc/self/exe); empty when it cannot be read.
std::string module_file_name();
// Tests run the program as if it were installed elsewhere; an empty path restores the real one.
void set_module_file_name_override(const std::string& path);

std::string app_data_folder(); // XDG data home: $XDG_DATA_HOME, else $HOME/.local/share; empty when unknown
std::string config_folder();   // XDG config home: $XDG_CONFIG_HOME, else $HOME/.config; empty when unknown
std::string temp_folder();     // $TMPDIR, else /tmp; with a trailing "/"
std::string current_folder();  // the process's working folder
bool set_current_folder(const std::string& path);
std::string short_path(const std::string& path); // paths have no short form here: the path itself

// The player's own folders for pictures and music, as the desktop names them (XDG_PICTURES_DIR and
// XDG_MUSIC_DIR in user-dirs.dirs under the config folder), else "Pictures" and "Music" in the home
// folder; empty without a home. A folder named there as the home folder itself counts as unset.
std::string pictures_folder();
std::string music_folder();

} // namespace win32
