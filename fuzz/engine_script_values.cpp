// Script values of saved games with the engine's script classes registered: the scene-object
// wrappers among them read an object record of the object stream.
#include "FuzzSupport.h"
#include "game/engine/scripting/EngineScriptRegistration.h"
#include "game/scripting/BaseScriptRegistration.h"
#include "game/scripting/LuaIOStreamWrapper.h"
#include "game/scripting/ScriptHost.h"

#include "tovak/io/IStream.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static lua_State* L = [] {
        tovak::popcap_game::create_script_state();
        lua_State* state = tovak::popcap_game::lua_state(); // its blocks aligned as the classes need
        tovak::popcap_game::register_script_base_classes(state);
        tovak::popcap_game::kr_engine::register_script_game_classes(state);
        return state;
    }();
    std::stringbuf buf(fuzzsupport::text(data, size));
    tovak::io::IStream in(&buf);
    for (int i = 0; i < 64 && in.good(); ++i)
        tovak::popcap_game::read_script_value(in, L);
    lua_gc(L, LUA_GCSTEP, 0);
    return 0;
}
