#pragma once
// The free functions of the game's script registration and its helper classes "GameStat", "Sound",
// "WayNodesMap", "WayNode", "WayNodeWay" and "Graphics", registered in that order; part of the
// game's script registration, which calls it before its own classes.
struct lua_State;

namespace tovak::popcap_game::kr_engine {

void register_script_helpers(lua_State* L);

} // namespace tovak::popcap_game::kr_engine
