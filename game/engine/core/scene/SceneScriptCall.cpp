/*
 * Calls a global Lua function by name with the scene's wrapper and turns script errors into
 * ScriptCallError. It checks first that the name is a function, then calls through luabind if the
 * wrapper's class is registered, or else through the plain Lua interface. The stack height noted
 * at the start is restored when a call fails, so an error leaves nothing behind on it.
 */
#include "game/engine/core/scene/SceneScriptCall.h"

#include "game/engine/scripting/LuaSceneWrapper.h"
#include "game/scripting/ScriptHost.h"

#include <luabind/detail/class_registry.hpp>
#include <luabind/luabind.hpp>

#include <lua.hpp>

namespace tovak::popcap_game::kr_engine {

namespace {

// lua_tostring gives null for an error value that is neither string nor number, such as a table,
// and a std::string must not be built from null.
std::string top_text(lua_State* L)
{
    const char* text = lua_tostring(L, -1);
    return text ? text : "(no message)";
}

} // namespace

void call_scene_script_function(const std::string& name, LuaSceneWrapper& wrapper)
{
    static constexpr const char* where = "tovak::popcap_game::kr_engine::call_scene_script_function";
    lua_State* L = lua_state();
    if (!L)
        TOVAK_RAISE(where, ScriptCallError("no script state"));
    const int top = lua_gettop(L);
    lua_getglobal(L, name.c_str());
    const bool callable = lua_isfunction(L, -1);
    // Takes the looked-up value off again before either outcome; both ways of calling fetch the
    // function anew.
    lua_settop(L, top);
    if (!callable)
        TOVAK_RAISE(where, ScriptCallError("no script function of that name"));
    // Lives to the end of the function, so it spans whichever of the two calls is made.
    ScriptCallBudget budget(name);
    luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(L);
    if (registry && registry->find_class(typeid(LuaSceneWrapper))) {
        // The scene's class is known to the scripts: they get the wrapper as that class.
        try {
            luabind::call_function<void>(L, name.c_str(), &wrapper);
        } catch (const luabind::error&) {
            // The message is copied before the stack is cut: afterwards Lua may collect the
            // string.
            std::string message = top_text(L);
            lua_settop(L, top);
            TOVAK_RAISE(where, ScriptCallError(message));
        } catch (...) {
            lua_settop(L, top);
            throw;
        }
        return;
    }
    // Otherwise the pointer itself is passed.
    lua_getglobal(L, name.c_str());
    // Lua does not own a light userdata, so a script that keeps the pointer does not keep the
    // wrapper alive.
    lua_pushlightuserdata(L, &wrapper);
    if (lua_pcall(L, 1, 0, 0) != 0) {
        std::string message = top_text(L);
        lua_settop(L, top);
        TOVAK_RAISE(where, ScriptCallError(message));
    }
    lua_settop(L, top);
}

} // namespace tovak::popcap_game::kr_engine
