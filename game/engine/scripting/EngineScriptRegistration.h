#pragma once
// The engine's script classes of walk graphs, scene-object wrappers and script-side graphics, and
// the value-stream serializer of the wrappers; part of the game's script registration, after the
// base classes.

struct lua_State;

namespace tovak::popcap_game::kr_engine {

void register_engine_script_classes(lua_State* L); // once per state; later calls do nothing

} // namespace tovak::popcap_game::kr_engine
