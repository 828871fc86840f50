#pragma once
// The engine's vocabulary: the game layer's (game/logic/Constants.h, with the standard action list),
// the engine's named texts, and the records of the engine's own actions (EngineActions.h). As there,
// every constant has internal linkage, so each file that includes the header holds its own copies,
// equal to every other file's. The developer switches are configuration values of the application
// layer (app/ConfigValue.h, the "debug/@..." keys).
#include "game/engine/base/data/EngineActions.h"
#include "game/logic/Constants.h"

#include "properties/popcap/PropertyManagerSelecter.h"

#include <string>

namespace tovak::popcap_game::ids {

// The id of the language property tree in the property manager selector (the common tree's is
// the game layer's common_property_manager_id).
const std::string lang_property_manager_id = popcap::lang_property_manager_id;
// The id of the templates tree (the nodes under "root/templates/").
const std::string templates_property_manager_id = popcap::templates_property_manager_id;

// The normal mouse cursor, sent with "set_cursor", and the state a material object is in when its
// data names none.
const std::string normal_cursor = "normal";
const std::string normal_state = "normal";
// The blink kind that the blinks object keeps apart from the others.
const std::string small_blink = "small";
// Container items whose names begin with this wait on a scene object of that name.
const std::string progress_object_prefix = "progress_object";
// The global mark the hinter sets while it searches the scene for a hint.
const std::string in_hint = "in_hint";

// The custom action the game queues on a scene it has just made current; when it comes back the
// game shows and unfreezes the control layers 0 to 2.
const std::string scene_initial_actions_complete = "scene_initial_actions_complete";
// The inventory panel's settings in the common property tree.
const std::string inventory_interface_path = "root/gui/interface/inventory";
// The prefix of a scene-exit hint animation's id; a word of the exit's hint or a direction follows.
const std::string exit_hint_prefix = "game/exit_hint_";
// The settings node of the trophy room screen (read with "/tooltip", "/active_zone", "/params" and
// "/exit_rect").
const std::string trophy_room_screen_node = "root/gui/trophy_room_screen";
// The buttons of a yes-or-no question on the message-box screen, and the answers it reports.
const std::string yes_no_buttons = "yes; no";
const std::string yes_button = "yes";
const std::string no_button = "no";
// The settings of the dialog's skip-page pointer.
const std::string dialog_skip_page_cursor_node = "root/gui/dialog/skip_page_cursor";

} // namespace tovak::popcap_game::ids
