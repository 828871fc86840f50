#include "game/engine/scripting/LuaSceneMiniGameWrapper.h"

namespace tovak::popcap_game::kr_engine {

bool LuaSceneMiniGameWrapper::can_complete()
{
    if (!active_)
        return false;
    const luabind::object& self = script();
    if (!self.is_valid())
        return true;
    luabind::object method = self["can_complete"];
    if (luabind::type(method) != LUA_TFUNCTION)
        return true;
    lua_State* L = self.interpreter();
    const int top = lua_gettop(L);
    try {
        const luabind::object answer = luabind::call_function<luabind::object>(method, self);
        const int type = luabind::type(answer);
        return type != LUA_TNIL && (type != LUA_TBOOLEAN || luabind::object_cast<bool>(answer));
    } catch (...) {
        // The binding library's error handler has shown the error.
        lua_settop(L, top);
    }
    return true;
}

} // namespace tovak::popcap_game::kr_engine
