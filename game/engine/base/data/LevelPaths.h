#pragma once
// The one place where the engine spells the paths of its level data: a scene's parameters, objects,
// dialogs, triggers, stored actions, sounds, mini-games, scripts and tasks, the text key of an
// object's display name, the image id of its shadow, the names of a scene's resource groups, and
// where the global inventory items (objects of the shared scene "common_scene", which may be
// sorted into folders) stand. Every result is a new string unless it says otherwise.
#include "tovak/BasicStrDup.h"

#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

const std::string& common_params_path(); // "root/common/params"
// wide_screen_key of "root/gui/interface/hint/indicator" in the common property tree.
std::string hint_indicator_path();
// The key + "_wide" on a wide screen, unless the manager of the id exists and lacks that node.
std::string wide_screen_key(const std::string& key, const std::string& property_manager_id);

std::string task_path(const std::string& scene, const std::string& task);
std::string task_hint_path(const std::string& scene, const std::string& task);
std::string custom_cursor_path(const std::string& cursor);
std::string text_cursor_path(const std::string& cursor);

std::string sub_scenes_path(const std::string& scene);
std::string scene_sounds_path(const std::string& scene);
std::string scene_dialogs_path(const std::string& scene);
std::string stored_actions_path(const std::string& scene);
std::string scene_triggers_path(const std::string& scene);
std::string scene_params_path(const std::string& scene);
std::string on_hint_actions_path(const std::string& scene);
std::string collect_by_name_path(const std::string& scene);
std::string collect_by_type_path(const std::string& scene);
std::string inventory_hint_path(const std::string& scene);
std::string scene_mini_games_path(const std::string& scene);
std::string scene_lua_scripts_path(const std::string& scene);
std::string scene_lua_script_path(const std::string& scene, const std::string& script);

// A sub-scene keeps its objects under the scene's "sub_scenes" node; an empty one means the scene.
std::string scene_objects_path(const std::string& scene, const std::string& sub_scene);
std::string scene_object_path(const std::string& scene, const std::string& sub_scene, const std::string& object);
// The text key of the object's display name.
std::string object_name_key(const std::string& scene, const std::string& sub_scene, const std::string& object);
// The image id of the object's shadow.
std::string shadows_path(const std::string& sub_scene, const std::string& object);

// "sub_scenes/" + sub-scene + "/" + name, or the name alone for an empty sub-scene.
std::string join_sub_scene_id(const std::string& sub_scene, const std::string& name);
// The sub-scene of such an id, or "" when it names none; the name goes to *name when given (the
// whole id when there is no sub-scene).
std::string split_sub_scene_id(const std::string& id, std::string* name = nullptr);

const BasicStrDup& common_scene_name();    // "common_scene"
const BasicStrDup& menu_button_style_id(); // "root/gui/button_styles/menu"

// The kinds of a scene's resource groups.
enum SceneResourceGroup : unsigned {
    unknown_resources = 0,
    common_resources = 1,
    delayed_common_resources = 2,
    visible_objects_resources = 3,
    invisible_objects_resources = 4,
};
// The scene + the kind's suffix ("_common" and so on); the scene alone for a kind outside the table.
// Holds no state: safe on any thread.
std::string resource_group_name(const std::string& scene, unsigned kind);
// The group that learns what the scene's scripts load ("hall_scripts"): the scene's described
// groups are made anew at every entry, so only a learned group remembers a script's pictures for
// the next entry and the next start. Holds no state: safe on any thread.
std::string script_resource_group_name(const std::string& scene);

// Global inventory items (main thread only; the table of their folders is built on first use).
std::string inventory_item_path_in_folder(const std::string& folder, const std::string& item);
std::string inventory_item_path(const std::string& item);
// An "inventory/" image id with the item's folder put in after "inventory/".
std::string inventory_image_id(const std::string& image_id);
void inventory_item_names(std::vector<std::string>& names); // emptied first; in name order

} // namespace tovak::popcap_game::kr_engine
