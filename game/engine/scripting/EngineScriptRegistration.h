#pragma once
// The game's script vocabulary: its classes (the game, scenes, script objects, scene objects,
// renderables, controllers, sounds, walk graphs and script-side graphics) and its free functions,
// registered after the base classes; then the value-stream serializer of the object wrappers.

struct lua_State;

namespace tovak::popcap_game::kr_engine {

void register_script_game_classes(lua_State* L); // once per state; later calls do nothing
void register_script_game_classes();             // into the host's state

// Lets the script value streams save and load "ObjectWrapper" values under its type name.
void register_object_wrapper_io(lua_State* L);

} // namespace tovak::popcap_game::kr_engine
