#pragma once
// The engine's entries of the property editor window's context menu in design mode, and their
// commands: run or test the actions, conditions and triggers of the level data, add an empty object
// or a stored action list to the current scene, put a common-scene object into the inventory, ask
// for an object's input mask and go to another scene. The main menu registers the pair with the
// editor window while it lives.
#include "resources/NamedProperties.h"

#include <string>
#include <vector>

namespace tovak::properties {
class Properties;
}

namespace tovak::popcap_game::kr_engine {

class ActionScene;

namespace editor_entries {
inline constexpr const char* add_to_inventory = "Add to inventory";
inline constexpr const char* add_empty_object = "Add empty object";
inline constexpr const char* create_input_mask = "Create input mask";
inline constexpr const char* do_actions = "Do actions";
inline constexpr const char* do_action = "Do action";
inline constexpr const char* test_action = "Test action";
inline constexpr const char* test_condition = "Test condition";
inline constexpr const char* test_trigger = "Test trigger";
inline constexpr const char* insert_actions = "Insert actions";
inline constexpr const char* go_to_scene = "Go to scene";
} // namespace editor_entries

// Appends the entries offered for the property path.
void editor_menu_entries(const std::string& path, std::vector<std::string>& out);
// Carries out the entry for the path; a text that is no entry of these does nothing.
void editor_menu_command(const std::string& entry, const std::string& path);

// The node at the path in the first manager (in id order) that has one, with that manager's id;
// null when none has it or there is no manager selecter.
properties::Properties* find_node_in_managers(const std::string& path, std::string& manager_id);

// Whether the record's active flag and conditions hold on the scene. The text is "Active" when
// they do; else, when the record has "conditions", "Not Active:" and one line per condition of the
// list with "+" or "-" for whether it holds alone; else empty.
bool describe_conditions(const NamedProperties& record, ActionScene* scene, std::string& text);

// Registers the pair with the property editor window; the id to unregister with.
int register_editor_menu();
void unregister_editor_menu(int id);

} // namespace tovak::popcap_game::kr_engine
