#pragma once
// The scripts' base vocabulary: the value classes, the value stream and the free functions, bound
// into the global table of the script state, then the value stream's serializers.

#include <cstdint>

struct lua_State;

namespace tovak::popcap_game {

// Registers once per state (a second call does nothing); works on lua_state().
void register_script_base_classes();
void register_script_base_classes(lua_State* L);

// Makes the binding library's instances answer "__typename" from their class and turns an operator
// with a foreign value on its left ("2 * v") into a script error; done by the registration above,
// again harmless.
void guard_script_instances(lua_State* L);

// Counts every write into the binding's classes ("function Door:on_update() ... end", bound and
// script classes alike), so that a method looked up on a class can be kept until the next write;
// done by the registration above, again harmless. The count is one for all states; whether a state
// counts is its own.
void count_script_class_writes(lua_State* L);
bool script_class_writes_counted(lua_State* L);
uint32_t script_class_writes();

} // namespace tovak::popcap_game
