#include "game/scripting/ScriptHost.h"

#include "paklib/PakApi.h"
#include "tovak/Exception.h"
#include "tovak/LogChannel.h"
#include "tovak/LuaDebugWnd.h"

#include "win32/MessageBox.h"

#include <lua.hpp>
#include <luabind/class_info.hpp>
#include <luabind/error.hpp>
#include <luabind/open.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace tovak::popcap_game {

namespace {

lua_State* script_state = nullptr;

// The convenience calls below may come from the property editor's selecters as well.
std::recursive_mutex& call_mutex()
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

// Pushes the table at a dotted path below the globals ("package.searchers"), or nil when a part of
// the path is missing or no table.
void push_table(lua_State* L, const char* path)
{
    lua_pushglobaltable(L);
    while (*path) {
        const char* dot = std::strchr(path, '.');
        const size_t length = dot ? size_t(dot - path) : std::strlen(path);
        lua_pushlstring(L, path, length);
        lua_rawget(L, -2);
        lua_remove(L, -2);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_pushnil(L);
            return;
        }
        path += length + (dot ? 1 : 0);
    }
}

struct ChunkReader {
    paklib::PakFile* file;
    char buffer[512];
};

const char* read_block(lua_State*, void* data, size_t* size)
{
    auto* reader = static_cast<ChunkReader*>(data);
    *size = paklib::pak_fread(reader->buffer, 1, sizeof reader->buffer, reader->file);
    return *size ? reader->buffer : nullptr;
}

int load_file_in_mode(lua_State* L, const char* path, const char* mode)
{
    const int name_index = lua_gettop(L) + 1;
    lua_pushfstring(L, "@%s", path);
    errno = 0;
    paklib::PakFile* file = paklib::pak_fopen(path, "r");
    if (!file) {
        const int error = errno ? errno : ENOENT;
        lua_pushfstring(L, "cannot %s %s: %s", "open", path, std::strerror(error));
        lua_remove(L, name_index);
        return LUA_ERRFILE;
    }
    ChunkReader reader{file, {}};
    const int status = lua_load(L, &read_block, &reader, lua_tostring(L, -1), mode);
    const bool read_failed = paklib::pak_ferror(file) != 0;
    const int error = errno ? errno : EIO;
    paklib::pak_fclose(file);
    if (read_failed) {
        lua_settop(L, name_index);
        lua_pushfstring(L, "cannot %s %s: %s", "read", path, std::strerror(error));
        lua_remove(L, name_index);
        return LUA_ERRFILE;
    }
    lua_remove(L, name_index);
    return status;
}

// Scripts name files inside the packages: an absolute path, a drive or a ".." part would reach the
// disk around them.
bool is_package_path(const char* path)
{
    if (!*path || *path == '/' || *path == '\\' || std::strchr(path, ':'))
        return false;
    for (const char* part = path; *part;) {
        const char* end = part + std::strcspn(part, "/\\");
        if (end - part == 2 && part[0] == '.' && part[1] == '.')
            return false;
        part = *end ? end + 1 : end;
    }
    return true;
}

// loadfile(path [, mode [, env]]): the chunk, or nil and the message.
int package_loadfile(lua_State* L)
{
    const char* path = luaL_checkstring(L, 1);
    const char* mode = luaL_optstring(L, 2, nullptr);
    const bool has_env = !lua_isnone(L, 3);
    if (!is_package_path(path)) {
        lua_pushnil(L);
        lua_pushfstring(L, "cannot %s %s: %s", "open", path, "not a path inside the packages");
        return 2;
    }
    if (load_file_in_mode(L, path, mode) != LUA_OK) {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    if (has_env) {
        lua_pushvalue(L, 3);
        if (!lua_setupvalue(L, -2, 1))
            lua_pop(L, 1);
    }
    return 1;
}

// dofile(path): runs the file, answering what it returns; failures are raised.
int package_dofile(lua_State* L)
{
    const char* path = luaL_checkstring(L, 1);
    lua_settop(L, 1);
    if (!is_package_path(path))
        return luaL_error(L, "cannot %s %s: %s", "open", path, "not a path inside the packages");
    if (load_file_in_mode(L, path, nullptr) != LUA_OK)
        return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

} // namespace

int script_error_handler(lua_State* L)
{
    const int type = lua_type(L, -1);
    const char* text = type == LUA_TSTRING || type == LUA_TNUMBER ? lua_tostring(L, -1) : nullptr;
    win32::message_box(nullptr, text ? text : "", "Lua Error", win32::MB_ICONERROR);
    return 0;
}

int load_script_file(lua_State* L, const char* path) { return load_file_in_mode(L, path, nullptr); }

int script_module_loader(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    if (load_script_file(L, name) != LUA_OK)
        return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", name, name, lua_tostring(L, -1));
    return 1;
}

void create_script_state()
{
    if (script_state)
        return;
    lua_State* L = lua_newstate(&allocate_block, nullptr);
    lua_atpanic(L, &panic);
    script_state = L;
    luabind::open(L);
    luabind::bind_class_info(L);
    luabind::disable_super_deprecation();
    luabind::set_pcall_callback(&script_error_handler);
    luaL_openlibs(L);
    // The file searcher of require (Lua 5.1 calls the list "loaders").
    push_table(L, "package.searchers");
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        push_table(L, "package.loaders");
    }
    if (lua_istable(L, -1)) {
        lua_pushcfunction(L, &script_module_loader);
        lua_rawseti(L, -2, 2);
    }
    lua_pop(L, 1);
    // Lua's own file functions read the disk; the scripts' files are in the packages.
    lua_register(L, "loadfile", &package_loadfile);
    lua_register(L, "dofile", &package_dofile);
    lua_debug_wnd::instance().set_lua_state(L);
}

void close_script_state()
{
    lua_debug_wnd::instance().set_lua_state(nullptr);
    if (script_state)
        lua_close(script_state);
    script_state = nullptr;
}

lua_State* lua_state() { return script_state; }

std::unique_lock<std::recursive_mutex> lock_script_calls()
{
    return std::unique_lock<std::recursive_mutex>(call_mutex());
}

bool run_script_text(const std::string& text, std::string* error)
{
    std::lock_guard<std::recursive_mutex> lock(call_mutex());
    lua_State* L = lua_state();
    if (!L) {
        if (error)
            *error = "no script state";
        return false;
    }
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
    std::lock_guard<std::recursive_mutex> lock(call_mutex());
    lua_State* L = lua_state();
    if (!L)
        throw Exception("no script state");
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
    std::lock_guard<std::recursive_mutex> lock(call_mutex());
    lua_State* L = lua_state();
    if (!L)
        return false;
    lua_getglobal(L, name.c_str());
    const bool found = lua_isfunction(L, -1);
    lua_pop(L, 1);
    return found;
}
} // namespace kr_engine

} // namespace tovak::popcap_game
