#pragma once
// The scripts' base vocabulary: the value classes, the value stream and the free functions, bound
// into the global table of the script state, then the value stream's serializers.

struct lua_State;

namespace tovak::popcap_game {

// Registers once per state (a second call does nothing); works on lua_state().
void register_script_base_classes();
void register_script_base_classes(lua_State* L);

// Makes the binding library's instances answer "__typename" from their class and turns an operator
// with a foreign value on its left ("2 * v") into a script error; done by the registration above,
// again harmless.
void guard_script_instances(lua_State* L);

} // namespace tovak::popcap_game
