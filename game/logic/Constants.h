#pragma once
// The game layer's vocabulary beside the standard action list: the actions of its session, screen
// system, input handlers and game screen, and its named texts, with internal linkage as the list's
// (game/logic/ActionNames.h). Their records are in game/logic/Actions.h. The player options and
// developer switches are configuration values of the application layer (app/ConfigValue.h).
#include "game/logic/ActionNames.h"

#include "properties/popcap/PropertyManagerSelecter.h"

#include <string>

namespace tovak::popcap_game::ids {

// The session makes a game current (AttachGameAction) or drops it (DetachGameAction).
const logic::ActionId attach_game("attach_game");
const logic::ActionId detach_game("detach_game");
// An input handler joins or leaves the game screen's input handlers (InputHandlerAction).
const logic::ActionId attach_input_handler("attach_input_handler");
const logic::ActionId detach_input_handler("detach_input_handler");
// The pointer to show (SetCursorEvent): "normal", "hand", "none" or a custom pointer's name.
const logic::ActionId set_cursor("set_cursor");
// Counted by the screen system: the first pause pauses the sounds, the resume back to none resumes.
const logic::ActionId pause("pause");
const logic::ActionId resume("resume");
// The game screen's layers: a control on a control layer (AttachControlAction) and the named zoom
// blocks of a render set's layer (AddZoomBlockAction, RemoveZoomBlockAction); "add_renderable" and
// the other layer actions are on the standard list.
const logic::ActionId attach_control("attach_control");
const logic::ActionId add_zoom_block("add_zoom_block");
const logic::ActionId remove_zoom_block("remove_zoom_block");
// The application has made its window again, lost or got the input focus; the survey screen is
// about to be pushed.
const logic::ActionId make_app_window("make_app_window");
const logic::ActionId app_lost_focus("app_lost_focus");
const logic::ActionId app_got_focus("app_got_focus");
const logic::ActionId survey_screen_pushing("survey_screen_pushing");

// The id under which the common property tree is selected.
const std::string common_property_manager_id = popcap::common_property_manager_id;
// The root of the mini-game starter's settings in the common properties; a starter reads
// mini_game_starter_root + "/" + its name + "/" + a key.
const std::string mini_game_starter_root = "root/common/mini_game_starter";

} // namespace tovak::popcap_game::ids
