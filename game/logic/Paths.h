#pragma once
// Where the engine finds its data and the players' files, and the player's options over the
// per-player configuration store.
#include <map>
#include <string>

namespace tovak::popcap_game::kr_engine {

// Fixed paths, built at their first use and kept for the run.
const std::string& game_data_folder();
const std::string& xml_folder();
const std::string& levels_folder(); // the scenes' level files: folder + "/" + scene + ".xml"
const std::string& profiles_folder();
const std::string& sub_scenes_folder();
const std::string& properties_path();
const std::string& language_properties_path();
const std::string& resources_path();
const std::string& language_texts_path();
const std::string& guide_path();
const std::string& templates_path();
const std::string& user_defined_path();
const std::string& scenario_path();
const std::string& language_data_folder();
const std::string& psi_folder();

std::string sounds_folder();
// The folder of a scene's object pictures: its entry in the objects-folder table, else
// "data/objects/" + scene. The table is read from the scenario file at the first call, again once
// the packages or the work folder are others, and whenever a game reads its scenario
// (reload_objects_folder_table), so that a later game or tool of the process never keeps the
// folders of an earlier one; a table that could not be read is read again at the next call.
std::string objects_folder(const std::string& scene);
void reload_objects_folder_table();
std::string sub_scene_objects_path(const std::string& scene, const std::string& sub_scene);
std::string scene_sounds_folder(const std::string& scene);

// Scene name to objects folder, for the scenes of every part of the scenario file in document
// order ("data/objects/" + the scene's "objects_folder", else its name); a scene listed by two parts
// keeps its first entry. Empty when the file cannot be read.
using ObjectsFolderTable = std::map<std::string, std::string>;
ObjectsFolderTable read_objects_folder_table();

// profiles + "/" + folder id + "/games/" (or "/quick_saves/") + slot + "/game" + copy + ".sav".
std::string save_path(const std::string& folder_id, int copy, const std::string& slot, bool quick);
std::string save_path(const std::string& profiles, const std::string& folder_id, int copy, const std::string& slot,
                      bool quick);

// Whether a name from a script, level data or a profile list may become one folder or file name:
// not empty, no separator, no "." or "..", no drive colon, no control character.
bool is_safe_path_name(const std::string& name);

// Player options ("options/@..." keys of the per-player store).
bool cfg_full_screen();
void set_cfg_full_screen(bool v);
bool cfg_wide_screen();
void set_cfg_wide_screen(bool v);
bool cfg_keep_aspect_ratio();
void set_cfg_keep_aspect_ratio(bool v);
bool cfg_custom_cursor();
void set_cfg_custom_cursor(bool v);
bool cfg_hard_zoom_style();
void set_cfg_hard_zoom_style(bool v);
bool cfg_extra_sounds_enabled();
void set_cfg_extra_sounds_enabled(bool v);
bool cfg_trophy_panel_enabled();
void set_cfg_trophy_panel_enabled(bool v);
unsigned cfg_voice_volume();
void set_cfg_voice_volume(unsigned v); // clamped to 100
unsigned cfg_sfx_volume();
void set_cfg_sfx_volume(unsigned v); // clamped to 100
unsigned cfg_music_volume();
void set_cfg_music_volume(unsigned v); // clamped to 100

} // namespace tovak::popcap_game::kr_engine
