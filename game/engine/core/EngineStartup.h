#pragma once
// The engine's start-up, which registers the engine's parts while the program starts (static
// registration). Among them the action runtime installs itself where the layers below call it: the
// engine's custom reader of "set_scene_objects_offset", the property editor's check of edited
// "actions" texts, the skipable blocks' readers of their "on_finish", "on_skip" and "on_complete"
// lists, and the hook by which a loaded level file reaches the registry of read actions.
#include "game/engine/actions/ActionsLog.h"

#include <memory>

namespace tovak::popcap_game::kr_engine {

// The application's start hook: the templates manager, and in design mode the actions log (the
// actions debugger) and the registry of read actions.
void start_action_runtime(bool design_mode, std::shared_ptr<BaseActionsLog> design_log);

// Installs what static registration installs (the registration calls it; tests that clear the
// readers call it again).
void install_action_runtime_hooks();

} // namespace tovak::popcap_game::kr_engine
