// The blocks of a scene script and of a mini-game in a saved game: the wrapper's own fields around
// the values the script's "serialize" reads back. The first byte picks the wrapper.
#include "FuzzSupport.h"
#include "game/engine/scripting/EngineScriptRegistration.h"
#include "game/engine/scripting/LuaSceneMiniGameWrapper.h"
#include "game/engine/scripting/LuaSceneScriptWrapper.h"
#include "game/scripting/BaseScriptRegistration.h"
#include "game/scripting/LuaIOStreamWrapper.h"
#include "game/scripting/ScriptHost.h"

#include "tovak/io/IStream.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace kr = tovak::popcap_game::kr_engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static lua_State* L = [] {
        tovak::popcap_game::create_script_state();
        lua_State* state = tovak::popcap_game::lua_state();
        tovak::popcap_game::register_script_base_classes(state);
        kr::register_script_game_classes(state);
        tovak::popcap_game::run_script_text("class 'FuzzScene' (Script)\n"
                                            "function FuzzScene:__init() Script.__init(self) end\n"
                                            "function FuzzScene:serialize(s) self.a = s:serialize(self.a) end\n"
                                            "class 'FuzzMiniGame' (MiniGame)\n"
                                            "function FuzzMiniGame:__init() MiniGame.__init(self) end\n"
                                            "function FuzzMiniGame:serialize(s) self.a = s:serialize(self.a) end\n");
        return state;
    }();
    if (size == 0)
        return 0;
    luabind::object instance;
    kr::LuaSceneScriptWrapper* script =
        kr::create_script_instance<kr::LuaSceneScriptWrapper>(L, data[0] & 1 ? "FuzzMiniGame" : "FuzzScene", instance);
    if (!script)
        return 0;
    std::stringbuf buf(fuzzsupport::text(data + 1, size - 1));
    tovak::io::IStream in(&buf);
    tovak::popcap_game::LuaIOStreamWrapper stream(in, L);
    try {
        script->load(stream);
    } catch (...) {
        // A script's failing load is the saved game's failure, not the reader's.
    }
    instance = luabind::object();
    lua_gc(L, LUA_GCSTEP, 0);
    return 0;
}
