#pragma once
// Private to the action runtime: the reading of one entry's own parameters by its type, and the
// developer switch the reader and the conditions follow.
#include "game/engine/actions/ActionLists.h"

#include <string>

namespace tovak::popcap_game::kr_engine::detail {

// The per-entry values a type's branch may change before the shared options are read.
struct EntryDefaults {
    bool execute_once = false; // the default of "execute_once"
    bool hint = true;          // false: the marked-for-hint conditions default to "false"
};

// Reads the type's own parameters into the record; false for a type no branch knows.
bool read_action_type(const std::string& type, popcap::PopCapPropertyHolder& holder, ActionPtr& record,
                      EntryDefaults& defaults);

bool design_mode();

// Whether the installed script host has "enum_custom_actions"; asked once per installed host.
bool custom_actions_hook_exists();

} // namespace tovak::popcap_game::kr_engine::detail
