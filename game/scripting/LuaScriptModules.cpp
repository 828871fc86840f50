/*
 * Loads a folder tree of script modules into Lua, and can drop them and load them again. The steps
 * share the list modules_: collect fills it, forget_loaded removes its names from package.loaded,
 * and require_all runs it from front to back, the main module first. The work inside Lua is done
 * by small C functions called through lua_pcall, so that a script error comes back as a status,
 * and the stack is then set back to its earlier height.
 */
#include "game/scripting/LuaScriptModules.h"

#include "game/scripting/ScriptHost.h"

#include "paklib/PakApi.h"
#include "tovak/LogChannel.h"

#include <lua.hpp>

#include <locale>

namespace tovak::popcap_game {

namespace {

// The names reach Lua as strings only: no module name becomes part of a chunk's text.

// package.loaded[name] = nil for every name of the list given as light user data.
int forget_modules(lua_State* L)
{
    // The pointer leads to modules_ itself, not to a copy; it stays valid because forget_loaded
    // waits for this call to end.
    const auto& modules = *static_cast<const std::vector<std::string>*>(lua_touserdata(L, 1));
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaded");
    for (const std::string& name : modules) {
        lua_pushlstring(L, name.data(), name.size());
        lua_pushnil(L);
        lua_settable(L, -3);
    }
    return 0;
}

// require(name), the name being the only argument.
int require_module(lua_State* L)
{
    lua_getglobal(L, "require");
    lua_pushvalue(L, 1);
    lua_call(L, 1, LUA_MULTRET);
    // The name stays at index 1 with the results of require above it, so one result gives a height
    // of 2 and a count of 1.
    return lua_gettop(L) - 1;
}

std::string lower_case(const std::string& text)
{
    const std::locale locale;
    std::string lower = text;
    for (char& c : lower)
        c = std::tolower(c, locale);
    return lower;
}

std::string joined(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + "/" + name;
}

} // namespace

LuaScriptModules& LuaScriptModules::instance()
{
    static LuaScriptModules modules;
    return modules;
}

bool LuaScriptModules::load_all(const std::string& folder, const std::string& main_file)
{
    // This has to come before collect, which empties the list that names the modules to forget.
    forget_loaded();
    collect(folder, main_file);
    return require_all();
}

bool LuaScriptModules::reload_all()
{
    // While a module has its entry in package.loaded, require answers with the stored value and
    // does not run the file again.
    forget_loaded();
    return require_all();
}

void LuaScriptModules::collect(const std::string& folder, const std::string& main_file)
{
    modules_.clear();
    modules_.push_back(joined(folder, main_file));
    scan_folder(folder, main_file);
}

void LuaScriptModules::scan_folder(const std::string& folder, const std::string& main_file)
{
    // Each level of the recursion has its own entry, so a nested scan does not overwrite the one
    // this loop is reading.
    paklib::FindData found;
    // The packages' root for an empty folder ("/*" would be the disk's).
    paklib::FindHandle search = paklib::pak_find_first_file(folder.empty() ? "*" : folder + "/*", found);
    if (search == paklib::INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = lower_case(found.file_name);
        if (name == "." || name == ".." || (found.file_attributes & paklib::FILE_ATTRIBUTE_HIDDEN))
            continue;
        // The empty main file keeps a nested file that shares the main file's name, since collect
        // added only the one in the top folder.
        if (found.file_attributes & paklib::FILE_ATTRIBUTE_DIRECTORY)
            scan_folder(joined(folder, name), "");
        else if (name.find(".lua") != std::string::npos && name != main_file)
            modules_.push_back(joined(folder, name));
    } while (paklib::pak_find_next_file(search, found));
    paklib::pak_find_close(search);
}

void LuaScriptModules::forget_loaded()
{
    lua_State* L = lua_state();
    if (!L || modules_.empty())
        return;
    const int top = lua_gettop(L);
    lua_pushcfunction(L, &forget_modules);
    lua_pushlightuserdata(L, &modules_);
    lua_pcall(L, 1, 0, 0);
    lua_settop(L, top);
}

bool LuaScriptModules::require_all()
{
    lua_State* L = lua_state();
    if (!L)
        return false;
    for (const std::string& name : modules_) {
        const int top = lua_gettop(L);
        ScriptCallBudget budget(name);
        lua_pushcfunction(L, &require_module);
        lua_pushlstring(L, name.data(), name.size());
        if (lua_pcall(L, 1, LUA_MULTRET, 0) == LUA_OK) {
            lua_settop(L, top);
            continue;
        }
        // The handler runs before the stack is reset, because the error message still lies on top
        // for it to read.
        bool go_on = true;
        if (error_handler_) {
            go_on = error_handler_(name);
        } else if (auto s = logs::error().stream()) {
            const char* message = lua_tostring(L, -1);
            s << "script module \"" << name << "\" failed, passed over: " << (message ? message : "") << std::endl;
        }
        lua_settop(L, top);
        if (!go_on)
            return false;
    }
    return true;
}

} // namespace tovak::popcap_game
