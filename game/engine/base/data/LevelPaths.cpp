/*
 * Builds the path and id strings by which the engine addresses its level data. Most functions only
 * join text and check neither the names nor whether the node exists, so callers must pass names
 * without stray slashes. The wide-screen keys also consult the screen and the property trees, and
 * the inventory functions look up an item's folder in a shared table. Longer paths are built from
 * the shorter ones, so a change to a base path reaches those that extend it.
 */
#include "game/engine/base/data/LevelPaths.h"

#include "game/engine/base/data/InventoryItemFolders.h"
#include "game/engine/base/data/Screen.h"
#include "game/logic/Paths.h"

#include "properties/popcap/PropertyManagerSelecter.h"

namespace tovak::popcap_game::kr_engine {

namespace {

// Set up during static initialisation, whose order across source files is not fixed, so scene
// paths should not be asked for from another file's static initialiser. The strings inside
// functions are built on first use instead.
const std::string scenes_root = "root/scenes/";

// The tail brings its own leading slash: "hall" with "/params" gives "root/scenes/hall/params".
std::string scene_path(const std::string& scene, const char* tail) { return scenes_root + scene + tail; }

const std::string& cursors_path()
{
    static const std::string path = "root/gui/cursors";
    return path;
}

const std::string& inventory_prefix()
{
    static const std::string prefix = "inventory/";
    return prefix;
}

} // namespace

const std::string& common_params_path()
{
    static const std::string path = "root/common/params";
    return path;
}

std::string hint_indicator_path()
{
    static const std::string key = "root/gui/interface/hint/indicator";
    return wide_screen_key(key, popcap::common_property_manager_id);
}

std::string wide_screen_key(const std::string& key, const std::string& property_manager_id)
{
    if (!is_wide_screen())
        return key;
    std::string candidate = key + "_wide";
    // The plain key comes back only when a tree is there to prove that the wide node is missing.
    // Without a selecter or a manager for the id, the "_wide" key is returned unchecked.
    if (popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance())
        if (properties::PropertyManager* manager = selecter->manager(property_manager_id))
            if (!manager->find(candidate))
                return key;
    return candidate;
}

std::string task_path(const std::string& scene, const std::string& task) { return scene_path(scene, "/tasks/") + task; }
std::string task_hint_path(const std::string& scene, const std::string& task)
{
    return task_path(scene, task) + "/hint";
}
std::string custom_cursor_path(const std::string& cursor) { return cursors_path() + "/custom/" + cursor; }
std::string text_cursor_path(const std::string& cursor) { return cursors_path() + "/text/" + cursor; }

std::string sub_scenes_path(const std::string& scene) { return scenes_root + scene + "/" + sub_scenes_folder(); }
std::string scene_sounds_path(const std::string& scene) { return scene_path(scene, "/sounds"); }
std::string scene_dialogs_path(const std::string& scene) { return scene_path(scene, "/dialogs"); }
std::string stored_actions_path(const std::string& scene) { return scene_path(scene, "/stored_actions"); }
std::string scene_triggers_path(const std::string& scene) { return scene_path(scene, "/triggers"); }
std::string scene_params_path(const std::string& scene) { return scene_path(scene, "/params"); }
std::string on_hint_actions_path(const std::string& scene) { return stored_actions_path(scene) + "/on_hint"; }
std::string collect_by_name_path(const std::string& scene) { return scene_path(scene, "/collect_in_groups/by_name"); }
std::string collect_by_type_path(const std::string& scene) { return scene_path(scene, "/collect_in_groups/by_type"); }
std::string inventory_hint_path(const std::string& scene) { return scene_path(scene, "/inventory_hint"); }
std::string scene_mini_games_path(const std::string& scene) { return scene_path(scene, "/mini_games"); }
std::string scene_lua_scripts_path(const std::string& scene) { return scene_path(scene, "/lua_scripts"); }
std::string scene_lua_script_path(const std::string& scene, const std::string& script)
{
    return scene_lua_scripts_path(scene) + "/" + script;
}

std::string scene_objects_path(const std::string& scene, const std::string& sub_scene)
{
    if (sub_scene.empty())
        return scene_path(scene, "/objects");
    // Sub-scene "desk" of "hall" gives "root/scenes/hall/sub_scenes/desk/objects".
    return sub_scenes_path(scene) + "/" + sub_scene + "/objects";
}

std::string scene_object_path(const std::string& scene, const std::string& sub_scene, const std::string& object)
{
    return scene_objects_path(scene, sub_scene) + "/" + object;
}

std::string object_name_key(const std::string& scene, const std::string& sub_scene, const std::string& object)
{
    // Scene "hall", sub-scene "desk" and object "lamp" give "root/object_names/hall/desk/@lamp";
    // without a sub-scene the "desk" step is left out.
    std::string key = "root/object_names/" + scene;
    if (!sub_scene.empty())
        key += "/" + sub_scene;
    return key + "/@" + object;
}

std::string shadows_path(const std::string& sub_scene, const std::string& object)
{
    // Object "lamp" gives "shadows/lamp_shadow" in the scene itself and
    // "sub_scenes/desk/shadows/lamp_shadow" in sub-scene "desk".
    return join_sub_scene_id(sub_scene, "shadows/" + object + "_shadow");
}

std::string join_sub_scene_id(const std::string& sub_scene, const std::string& name)
{
    if (sub_scene.empty())
        return name;
    return sub_scenes_folder() + "/" + sub_scene + "/" + name;
}

// Undoes join_sub_scene_id. In "sub_scenes/desk/shadows/lamp_shadow" the prefix takes 11
// characters and the next slash is at 15, so the result is "desk" and the name is
// "shadows/lamp_shadow". An id such as "sub_scenes/desk", with no second slash, counts as having
// no sub-scene. The name must not point at the id itself, because it is written before the id is
// read for the result.
std::string split_sub_scene_id(const std::string& id, std::string* name)
{
    const std::string prefix = sub_scenes_folder() + "/";
    if (id.compare(0, prefix.size(), prefix) == 0) {
        const size_t slash = id.find('/', prefix.size());
        if (slash != std::string::npos) {
            if (name)
                *name = id.substr(slash + 1);
            return id.substr(prefix.size(), slash - prefix.size());
        }
    }
    if (name)
        *name = id;
    return {};
}

const BasicStrDup& common_scene_name()
{
    static const BasicStrDup name("common_scene");
    return name;
}

const BasicStrDup& menu_button_style_id()
{
    static const BasicStrDup id("root/gui/button_styles/menu");
    return id;
}

std::string resource_group_name(const std::string& scene, unsigned kind)
{
    // Indexed by SceneResourceGroup, so the order here must follow the enum: kind 2 of "hall"
    // gives "hall_delayed_common", while kind 5 is past the end and gives "hall".
    static const char* const suffixes[] = {"_unknown", "_common", "_delayed_common", "_visible_objects",
                                           "_invisible_objects"};
    if (kind < std::size(suffixes))
        return scene + suffixes[kind];
    return scene;
}

std::string script_resource_group_name(const std::string& scene) { return scene + "_scripts"; }

std::string inventory_item_path_in_folder(const std::string& folder, const std::string& item)
{
    // The scene name is spelled out here and not taken from common_scene_name, so the two must be
    // changed together. Folder "tools" and item "hammer" give
    // "root/scenes/common_scene/objects/tools/hammer"; an empty folder puts the item directly
    // under "objects".
    return "root/scenes/common_scene/objects/" + (folder.empty() ? item : folder + "/" + item);
}

std::string inventory_item_path(const std::string& item)
{
    return inventory_item_path_in_folder(InventoryItemFolders::instance().folder_of(item), item);
}

std::string inventory_image_id(const std::string& image_id)
{
    const std::string& prefix = inventory_prefix();
    if (image_id.compare(0, prefix.size(), prefix) != 0)
        return image_id;
    // What follows the prefix is taken as the item's name for the folder lookup. With "hammer" in
    // folder "tools", "inventory/hammer" becomes "inventory/tools/hammer"; an item with no folder
    // keeps its id.
    const std::string rest = image_id.substr(prefix.size());
    const std::string& folder = InventoryItemFolders::instance().folder_of(rest);
    return folder.empty() ? image_id : prefix + folder + "/" + rest;
}

void inventory_item_names(std::vector<std::string>& names) { InventoryItemFolders::instance().names(names); }

} // namespace tovak::popcap_game::kr_engine
