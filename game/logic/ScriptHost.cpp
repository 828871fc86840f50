#include "game/logic/ScriptHost.h"

#include "tovak/Exception.h"
#include "tovak/LogChannel.h"
#include "tovak/LuaDebugWnd.h"

#include <lua.hpp>

#include <cstdlib>
#include <mutex>

namespace tovak::popcap_game {

namespace {
std::recursive_mutex& script_mutex()
{
    static std::recursive_mutex m;
    return m;
}

// Lua's allocator with every block moved 8 bytes into a 16-byte aligned allocation. A userdata's
// bytes follow a 40-byte header, so they start 16-byte aligned, as the binding library's instances
// need (they hold maximally aligned storage); the standard allocator leaves them 8 bytes off.
constexpr size_t block_offset = 8;

void* allocate_block(void*, void* block, size_t, size_t size)
{
    char* base = block ? static_cast<char*>(block) - block_offset : nullptr;
    if (size == 0) {
        std::free(base);
        return nullptr;
    }
    char* moved = static_cast<char*>(std::realloc(base, size + block_offset));
    return moved ? moved + block_offset : nullptr;
}

// An error outside every protected call: logged, then Lua ends the program as it always does.
int panic(lua_State* L)
{
    const char* text = lua_tostring(L, -1);
    if (auto s = logs::error().stream())
        s << "unprotected error in a script call: " << (text ? text : "") << std::endl;
    return 0;
}
} // namespace

lua_State* lua_state()
{
    static lua_State* state = [] {
        lua_State* L = lua_newstate(&allocate_block, nullptr);
        lua_atpanic(L, &panic);
        luaL_openlibs(L);
        // The debugger window reaches the scripts through its callback.
        lua_debug_wnd::instance().set_lua_state(L);
        return L;
    }();
    return state;
}

bool run_script_text(const std::string& text, std::string* error)
{
    std::lock_guard<std::recursive_mutex> lock(script_mutex());
    lua_State* L = lua_state();
    if (luaL_loadbuffer(L, text.data(), text.size(), "script") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        if (error)
            *error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "script error";
        lua_pop(L, 1);
        return false;
    }
    return true;
}

std::string LuaFunctionCall::call() const
{
    std::lock_guard<std::recursive_mutex> lock(script_mutex());
    lua_State* L = lua_state();
    lua_getglobal(L, name_.c_str());
    if (lua_pcall(L, 0, 1, 0) != 0) {
        const std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "script error";
        lua_pop(L, 1);
        throw Exception(message);
    }
    const char* text = lua_tostring(L, -1);
    std::string result = text ? text : "";
    lua_pop(L, 1);
    return result;
}

namespace kr_engine {
bool script_function_exists(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(script_mutex());
    lua_State* L = lua_state();
    lua_getglobal(L, name.c_str());
    const bool found = lua_isfunction(L, -1);
    lua_pop(L, 1);
    return found;
}
} // namespace kr_engine

} // namespace tovak::popcap_game
