/*
 * Turns Lua snippets into results a test can compare: eval wraps its expression in a chunk for
 * run, then reads the global eval_result back. Globals last from one snippet to the next.
 */
#include "ScriptTestState.h"

#include "game/scripting/BaseScriptRegistration.h"
#include "game/scripting/ScriptHost.h"

#include <lua.hpp>

namespace scripttest {

lua_State* state()
{
    tovak::popcap_game::create_script_state(); // nothing when it exists
    lua_State* L = tovak::popcap_game::lua_state();
    tovak::popcap_game::register_script_base_classes(L);
    return L;
}

bool run(const std::string& chunk, std::string* error)
{
    lua_State* L = state();
    // A failed load and a failed call each leave one error value, so one pop rebalances the stack.
    if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        const char* text = lua_tostring(L, -1);
        if (error)
            *error = text ? text : "";
        lua_pop(L, 1);
        return false;
    }
    return true;
}

std::string eval(const std::string& expression)
{
    std::string error;
    if (!run("eval_result = tostring(" + expression + ")", &error))
        return "error: " + error;
    lua_State* L = state();
    lua_getglobal(L, "eval_result");
    std::string result = lua_tostring(L, -1);
    lua_pop(L, 1);
    return result;
}

} // namespace scripttest
