#pragma once
// The game layer's vocabulary beside the standard action list: its own action names and its named
// texts, with internal linkage as the list's (game/logic/ActionNames.h). The player options and
// developer switches are configuration values of the application layer (app/ConfigValue.h).
#include "game/logic/ActionNames.h"

#include <string>

namespace tovak::popcap_game::ids {

// The one name that no file of the engine uses.
const logic::ActionId make_app_window("make_app_window");

// The id under which the common property tree is selected.
const std::string common_property_manager_id = "common_property_manager_id";
// The root of the mini-game starter's settings in the common properties; a starter reads
// mini_game_starter_root + "/" + its name + "/" + a key.
const std::string mini_game_starter_root = "root/common/mini_game_starter";

} // namespace tovak::popcap_game::ids
