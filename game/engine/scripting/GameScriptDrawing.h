#pragma once
// The design-mode drawing of a game script, let go when the script is detached.
#include "game/scripting/LuaGameScripts.h"

namespace tovak::popcap_game::kr_engine {

// Kills the entry's drawing when it still exists (its layer drops it) and forgets it.
void release_debug_renderable(LuaGameScripts::Entry& entry);
// Every entry's drawing, then every script detached and let go.
void detach_game_scripts(LuaGameScripts& scripts);

} // namespace tovak::popcap_game::kr_engine
