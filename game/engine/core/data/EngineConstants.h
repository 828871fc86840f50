#pragma once
// The engine's vocabulary: the game layer's (game/logic/Constants.h, with the standard action
// list), the names the engine's files use beside it, and the engine's named texts. As there, every constant has
// internal linkage, so each file that includes the header holds its own copies, equal to every
// other file's. The developer switches are configuration values of the application layer
// (app/ConfigValue.h, the "debug/@..." keys).
#include "game/logic/Constants.h"

#include <string>

namespace tovak::popcap_game::ids {

const logic::ActionId set_cursor("set_cursor");
const logic::ActionId attach_control("attach_control");
const logic::ActionId add_zoom_block("add_zoom_block");
const logic::ActionId remove_zoom_block("remove_zoom_block");
const logic::ActionId pause("pause");
const logic::ActionId resume("resume");

// The normal mouse cursor, sent with "set_cursor".
const std::string normal_cursor = "normal";
// The custom action the game queues on a scene it has just made current; when it comes back the
// game shows and unfreezes the control layers 0 to 2.
const std::string scene_initial_actions_complete = "scene_initial_actions_complete";
// The id of the language property tree in the property manager selector (the common tree's is
// the game layer's common_property_manager_id).
const std::string lang_property_manager_id = "lang_property_manager_id";
// The inventory panel's settings in the common property tree.
const std::string inventory_interface_path = "root/gui/interface/inventory";
// The name the hint logic gives the named values it builds while a hint runs.
const std::string in_hint = "in_hint";

} // namespace tovak::popcap_game::ids
