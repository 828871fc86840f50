#include "game/engine/scripting/LuaScriptWrapperBase.h"

#include "game/engine/scripting/LuaGraphicsWrapper.h"

#include <luabind/luabind.hpp>

#include <functional>

namespace tovak::popcap_game::kr_engine {

template <class... Args>
bool LuaScriptWrapperBase::call(const char* name, Args&&... args)
{
    if (failed_ || !script_.is_valid())
        return false;
    luabind::object method = script_[name];
    if (luabind::type(method) != LUA_TFUNCTION)
        return false;
    lua_State* L = script_.interpreter();
    const int top = lua_gettop(L);
    try {
        luabind::call_function<void>(method, script_, std::forward<Args>(args)...);
        return true;
    } catch (...) {
        // The binding library's error handler has shown the error; its value is left on the stack.
        lua_settop(L, top);
    }
    failed_ = true;
    return false;
}

void LuaScriptWrapperBase::on_debug_draw(LuaGraphicsWrapper& graphics) { call("on_debug_draw", &graphics); }

} // namespace tovak::popcap_game::kr_engine
