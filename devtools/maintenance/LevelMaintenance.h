#pragma once
// The level maintenance commands of a development copy of the game: the clean-up ("-cleanup"),
// which removes level files, scene objects, actions and dialogs nothing uses any more and the texts
// of the removed dialogs, and the narrow-screen preparation ("-trim_wide"), which copies the data
// folder with every scene picture cut to what a 4:3 screen shows and writes the moved positions
// into overlay property files. Paths are relative to the working folder; a missing file, node or
// picture is skipped, and nothing is reported.
#include "properties/PropertyManager.h"
#include "tovak/popcap/xml/Node.h"

#include <functional>
#include <string>
#include <vector>

namespace tovak::popcap_game::devtools {

// The five clean-up steps in their order.
void run_level_cleanup();

// Level files of scenes whose objects folder is missing (looked up as the pak layer finds
// folders, in any case) are deleted; "common_scene" is kept.
void cleanup_level_files();
// Inventory entries of the shared scene that the known names (the engine's inventory item
// registry) do not hold are removed; nothing happens while the names are empty.
void cleanup_common_inventory();
void cleanup_common_inventory(const std::vector<std::string>& known_names);
// Walks the children of the node: one with an "inventory_actions" child stays when its name is
// known (in any case), else goes; one without is walked the same way. Whether anything went.
bool remove_unknown_inventory_nodes(popcap::xml::Node& node, const std::vector<std::string>& known_names);
// Scene objects with an object_type but no picture (and no "_phantom_" in their names) are
// removed. A level file whose scene holds nothing but the emptied objects node is deleted.
void cleanup_scene_objects();
// Actions that are not listed in their parent's "actions", or listed but not active, are removed.
void cleanup_actions();
// Whether anything was removed from the manager's tree.
bool cleanup_actions_of_level(properties::PropertyManager& manager);
// Dialogs whose spots name no existing text are removed, and their texts from the language
// text file, which is written only when it loaded. The texts are looked up in the current skin
// (without a skin nothing is removed).
using TextExists = std::function<bool(const std::string& key)>;
void cleanup_dialogs();
void cleanup_dialogs(const TextExists& text_exists);

// The narrow-screen preparation's inputs: the full (wide) and the narrow screen size, the
// publisher's platform name and the current language.
struct TrimWideSettings {
    int full_width = 0;
    int full_height = 0;
    int narrow_width = 0;
    int narrow_height = 0;
    std::string platform;
    std::string language;
};
// The settings of the running application and the publisher file.
TrimWideSettings current_trim_wide_settings();
void trim_wide();
// Nothing without a narrow size; nothing, and a log line, when the platform is not a plain folder
// name. Otherwise D and X are made anew, the data copied to D and every level's scene cut in its
// own objects folder inside D.
void trim_wide(const TrimWideSettings& settings);

// "data_" + platform, or "data_no_wide" for an empty one.
std::string no_wide_data_folder(const std::string& platform);
// "properties_base_" + platform + "_" + language, or "xml_no_wide" for an empty platform.
std::string no_wide_properties_folder(const std::string& platform, const std::string& language);

} // namespace tovak::popcap_game::devtools
