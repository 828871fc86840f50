/*
 * Runs a start-up script through Lua's require by compiling short Lua texts in the shared script
 * state. The paths of the last run are kept because the next run clears them from package.loaded;
 * otherwise require would return the cached module without running the file again.
 */
#include "game/scripting/ScriptLoader.h"

#include "game/scripting/ScriptHost.h"

#include <lua.hpp>

namespace tovak::popcap_game {

namespace {

// A script text compiled and called without error handler; the error value stays on the stack.
bool run_text(lua_State* L, const std::string& text)
{
    return luaL_loadbufferx(L, text.data(), text.size(), "=script loader", "t") == LUA_OK &&
           lua_pcall(L, 0, 0, 0) == LUA_OK;
}

// The path as a quoted Lua string.
std::string quoted(const std::string& path)
{
    // Without the escapes a quote or backslash in the path would end or alter the literal: it's
    // becomes 'it\'s'.
    std::string text = "'";
    for (char c : path) {
        if (c == '\\' || c == '\'')
            text += '\\';
        if (c == '\n')
            text += "\\n";
        else if (c != '\r')
            text += c;
    }
    return text + "'";
}

} // namespace

ScriptLoader& ScriptLoader::instance()
{
    static ScriptLoader loader;
    return loader;
}

bool ScriptLoader::run(const std::string& folder, const std::string& file)
{
    lua_State* L = lua_state();
    if (!L)
        return false;
    for (const std::string& path : paths_)
        if (!run_text(L, "package.loaded[" + quoted(path) + "] = nil"))
            lua_pop(L, 1);
    paths_ = {folder.empty() ? file : folder + "/" + file};
    for (const std::string& path : paths_) {
        ScriptCallBudget budget(path);
        if (run_text(L, "require(" + quoted(path) + ")"))
            continue;
        // The callback must run before the pop, since it expects the error value on top of the
        // stack.
        const bool go_on = !error_callback_ || error_callback_();
        lua_pop(L, 1);
        if (!go_on)
            return false;
    }
    return true;
}

} // namespace tovak::popcap_game
