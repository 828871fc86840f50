/*
 * Names the folders and files the game works with and passes settings through to the config
 * values. Fixed paths are function-local statics built on first use, and they reach one another
 * through their functions, so the order of static initialisation does not matter. The objects
 * folder of a scene is looked up in a table read from the scenario file. That table is shared
 * between threads under a mutex and read again when the package interface or the work folder
 * differs from the one it was read under.
 */
#include "game/logic/Paths.h"

#include "game/logic/Scenario.h"

#include "app/AppPaths.h"
#include "app/ConfigValue.h"
#include "paklib/PakApi.h"
#include "tovak/popcap/xml/Document.h"
#include "win32/Folders.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace tovak::popcap_game::kr_engine {

namespace {

// Takes the language current at the first call and keeps it for the rest of the run, as do the
// paths built on it.
const std::string& language_xml_folder()
{
    static const std::string folder = "xml_" + popcap::current_language();
    return folder;
}

} // namespace

// Returns an empty table when the file does not load or has no root; objects_folders takes that as
// not yet read and tries again.
ObjectsFolderTable read_objects_folder_table()
{
    ObjectsFolderTable table;
    popcap::xml::Document doc;
    if (!doc.load(scenario_path()))
        return table;
    popcap::xml::Node::Ptr root = doc.find("root");
    if (!root)
        return table;
    // The file holds one element per part of the story, each with its "scenario/scenes". A scene
    // that two parts list keeps the entry of the first, as the scenario's part look-up finds it.
    for (const popcap::xml::Node::Ptr& part : root->children()) {
        popcap::xml::Node::Ptr scenes = scenario_scenes_of(*part);
        if (!scenes)
            continue;
        for (const popcap::xml::Node::Ptr& scene : scenes->children()) {
            std::string folder;
            // Without the attribute the scene's own name serves: "hall" maps to
            // "data/objects/hall", or to "data/objects/house" when the attribute says "house".
            if (!popcap::xml::find_attribute(*scene, "objects_folder", folder))
                folder = scene->name();
            // emplace leaves an existing key alone, which is what lets the first part win; an
            // assignment would keep the last.
            table.emplace(scene->name(), game_data_folder() + "/objects/" + folder);
        }
    }
    return table;
}

namespace {

// Read by the main thread and by the scene preparers' workers. The table belongs to the file system
// it was read from: the package interface and the work folder of the time.
struct ObjectsFolders {
    // Guards the three members below, which must change together.
    std::mutex mutex;
    // Const and shared: a reader keeps its table alive and unchanged while another thread puts a
    // new one in the slot.
    std::shared_ptr<const ObjectsFolderTable> table;
    // Only compared to notice a change of packages, never dereferenced here.
    const void* packages = nullptr;
    std::string work_folder;
};

ObjectsFolders& objects_folders_slot()
{
    // The language guarantees that a local static is initialised once even when several threads
    // arrive together.
    static ObjectsFolders slot;
    return slot;
}

std::shared_ptr<const ObjectsFolderTable> objects_folders()
{
    ObjectsFolders& slot = objects_folders_slot();
    const void* packages = paklib::pak_interface();
    std::string work_folder = win32::current_folder();
    std::lock_guard<std::mutex> lock(slot.mutex);
    // An empty table is read again on every call, so a scenario that becomes readable later is
    // still picked up. The read happens under the lock, so threads arriving meanwhile wait and
    // share its result.
    if (!slot.table || slot.table->empty() || slot.packages != packages || slot.work_folder != work_folder) {
        slot.table = std::make_shared<const ObjectsFolderTable>(read_objects_folder_table());
        slot.packages = packages;
        slot.work_folder = std::move(work_folder);
    }
    // The returned pointer is copied before the lock is released, so a swap cannot interfere with
    // the copy.
    return slot.table;
}

// Only an upper bound is needed for an unsigned value: 150 becomes 100, and so does a negative
// number converted on the way in.
unsigned clamp_volume(unsigned v) { return std::min(v, 100u); }

} // namespace

const std::string& game_data_folder()
{
    static const std::string folder = "data";
    return folder;
}
const std::string& xml_folder()
{
    static const std::string folder = "xml";
    return folder;
}
const std::string& levels_folder()
{
    // Calls the function instead of naming a variable, so the base folder is built by the time it
    // is used.
    static const std::string folder = xml_folder() + "/levels";
    return folder;
}
const std::string& profiles_folder()
{
    static const std::string folder = popcap::product_file_path("profiles");
    return folder;
}
const std::string& sub_scenes_folder()
{
    static const std::string folder = "sub_scenes";
    return folder;
}
const std::string& properties_path()
{
    static const std::string path = xml_folder() + "/properties.xml";
    return path;
}
const std::string& language_properties_path()
{
    static const std::string path = language_xml_folder() + "/properties_" + popcap::current_language() + ".xml";
    return path;
}
const std::string& resources_path()
{
    static const std::string path = xml_folder() + "/resources.xml";
    return path;
}
const std::string& language_texts_path()
{
    static const std::string path = language_xml_folder() + "/" + popcap::current_language() + ".xml";
    return path;
}
const std::string& guide_path()
{
    static const std::string path = language_xml_folder() + "/guide_" + popcap::current_language() + ".xml";
    return path;
}
const std::string& templates_path()
{
    static const std::string path = xml_folder() + "/templates.xml";
    return path;
}
const std::string& user_defined_path()
{
    static const std::string path = xml_folder() + "/user_defined.xml";
    return path;
}
const std::string& scenario_path()
{
    static const std::string path = xml_folder() + "/scenario.xml";
    return path;
}
const std::string& language_data_folder()
{
    static const std::string folder = game_data_folder() + "_" + popcap::current_language();
    return folder;
}
const std::string& psi_folder()
{
    static const std::string folder = game_data_folder() + "/psi";
    return folder;
}

std::string sounds_folder() { return game_data_folder() + "/sounds"; }

std::string objects_folder(const std::string& scene)
{
    // Holding the pointer for the whole look-up keeps the found entry valid if the table is
    // replaced meanwhile.
    const std::shared_ptr<const ObjectsFolderTable> table = objects_folders();
    auto found = table->find(scene);
    // A scene missing from the table, or any scene when the scenario cannot be read, falls back to
    // a folder of its own name.
    return found != table->end() ? found->second : game_data_folder() + "/objects/" + scene;
}

// Reads the file before taking the lock, so other threads go on using the old table until the
// swap, and replaces the table even if nothing has changed.
void reload_objects_folder_table()
{
    auto table = std::make_shared<const ObjectsFolderTable>(read_objects_folder_table());
    const void* packages = paklib::pak_interface();
    std::string work_folder = win32::current_folder();
    ObjectsFolders& slot = objects_folders_slot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    slot.table = std::move(table);
    slot.packages = packages;
    slot.work_folder = std::move(work_folder);
}

std::string sub_scene_objects_path(const std::string& scene, const std::string& sub_scene)
{
    // An empty sub-scene means the scene itself. Otherwise "hall" and "closet" give
    // "data/objects/hall/sub_scenes/closet" by default.
    if (sub_scene.empty())
        return objects_folder(scene);
    return objects_folder(scene) + "/" + sub_scenes_folder() + "/" + sub_scene;
}

std::string scene_sounds_folder(const std::string& scene) { return sub_scene_objects_path(scene, {}) + "/sounds"; }

// Copy 0 carries no number: profiles "p", id "7" and slot "a" give "p/7/games/a/game.sav", while
// quick copy 2 gives "p/7/quick_saves/a/game2.sav".
std::string save_path(const std::string& profiles, const std::string& folder_id, int copy, const std::string& slot,
                      bool quick)
{
    std::string path = profiles + "/" + folder_id + (quick ? "/quick_saves/" : "/games/") + slot + "/game";
    if (copy != 0)
        path += std::to_string(copy);
    return path + ".sav";
}

std::string save_path(const std::string& folder_id, int copy, const std::string& slot, bool quick)
{
    return save_path(profiles_folder(), folder_id, copy, slot, quick);
}

// Accepts a name only as a single path element: separators, colons, control characters, the two
// dot names and the empty name are refused.
bool is_safe_path_name(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // Unsigned, so the bytes of UTF-8 letters above 0x7F do not turn negative and fail the control
    // character test.
    for (unsigned char c : name)
        if (c < 0x20 || c == '/' || c == '\\' || c == ':')
            return false;
    return true;
}

bool cfg_full_screen() { return popcap::config::full_screen.value(); }
void set_cfg_full_screen(bool v) { popcap::config::full_screen.set(v); }
bool cfg_wide_screen() { return popcap::config::wide_screen.value(); }
void set_cfg_wide_screen(bool v) { popcap::config::wide_screen.set(v); }
bool cfg_keep_aspect_ratio() { return popcap::config::keep_aspect_ratio.value(); }
void set_cfg_keep_aspect_ratio(bool v) { popcap::config::keep_aspect_ratio.set(v); }
bool cfg_custom_cursor() { return popcap::config::custom_cursor.value(); }
void set_cfg_custom_cursor(bool v) { popcap::config::custom_cursor.set(v); }
bool cfg_hard_zoom_style() { return popcap::config::hard_zoom_style.value(); }
void set_cfg_hard_zoom_style(bool v) { popcap::config::hard_zoom_style.set(v); }
bool cfg_extra_sounds_enabled() { return popcap::config::extra_sounds_enabled.value(); }
void set_cfg_extra_sounds_enabled(bool v) { popcap::config::extra_sounds_enabled.set(v); }
bool cfg_trophy_panel_enabled() { return popcap::config::trophy_panel_enabled.value(); }
void set_cfg_trophy_panel_enabled(bool v) { popcap::config::trophy_panel_enabled.set(v); }
// The getters return the stored volume unchanged; the limit of 100 is applied only by the setters
// here.
unsigned cfg_voice_volume() { return popcap::config::voice_volume.value(); }
void set_cfg_voice_volume(unsigned v) { popcap::config::voice_volume.set(clamp_volume(v)); }
unsigned cfg_sfx_volume() { return popcap::config::sfx_volume.value(); }
void set_cfg_sfx_volume(unsigned v) { popcap::config::sfx_volume.set(clamp_volume(v)); }
unsigned cfg_music_volume() { return popcap::config::music_volume.value(); }
void set_cfg_music_volume(unsigned v) { popcap::config::music_volume.set(clamp_volume(v)); }

} // namespace tovak::popcap_game::kr_engine
