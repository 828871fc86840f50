#pragma once
// The part of the base registration that binds the interpolators, parameter sets, substitutions,
// control handles and geometry functions; the base registration calls it in its block's place.

struct lua_State;

namespace tovak::popcap_game {

void register_script_library_classes(lua_State* L);

} // namespace tovak::popcap_game
