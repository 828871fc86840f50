#include "game/scripting/ScriptHost.h"

#include "paklib/PakApi.h"
#include "tovak/Exception.h"
#include "tovak/LogChannel.h"
#include "tovak/LuaDebugWnd.h"

#include "win32/Clock.h"
#include "win32/MessageBox.h"

#include <lua.hpp>
#include <luabind/class_info.hpp>
#include <luabind/detail/class_registry.hpp>
#include <luabind/detail/class_rep.hpp>
#include <luabind/detail/object_rep.hpp>
#include <luabind/error.hpp>
#include <luabind/open.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <utility>

namespace tovak::popcap_game {

namespace {

lua_State* script_state = nullptr;
uint64_t script_states_made = 0;

// The convenience calls below may come from the property editor's selecters as well.
std::recursive_mutex& call_mutex()
{
    static std::recursive_mutex m;
    return m;
}

// Lua's allocator with every block moved 8 bytes into a 16-byte aligned allocation. A userdata's
// bytes follow a 40-byte header, so they start 16-byte aligned, as the binding library's instances
// need (they hold maximally aligned storage); the standard allocator leaves them 8 bytes off.
// It keeps the state's bytes under the cap: a block that would pass it is refused, which Lua
// raises as its memory error after a full collection.
constexpr size_t block_offset = 8;

struct Memory {
    size_t in_use = 0;
    size_t cap = script_memory_cap;
};
Memory memory;

void* allocate_block(void*, void* block, size_t old_size, size_t size)
{
    char* base = block ? static_cast<char*>(block) - block_offset : nullptr;
    const size_t old = block ? old_size : 0; // without a block, Lua passes the kind of object
    if (size == 0) {
        std::free(base);
        memory.in_use -= old;
        return nullptr;
    }
    if (size > old && size - old > memory.cap - std::min(memory.in_use, memory.cap))
        return nullptr;
    char* moved = static_cast<char*>(std::realloc(base, size + block_offset));
    if (!moved)
        return nullptr;
    memory.in_use = memory.in_use - old + size;
    return moved + block_offset;
}

// The budget of the calls into the scripts: the count hook looks at the clock every few
// instructions while a call is marked.
constexpr int hook_instructions = 1000;

struct Budget {
    int depth = 0;                  // marks alive
    int64_t deadline = 0;           // 0: the clock is read at the hook's first look (a short call reads none)
    const char* function = nullptr; // of the innermost mark
    bool expired = false;
};
Budget budget;

void count_hook(lua_State* L, lua_Debug* ar)
{
    if (budget.depth == 0)
        return;
    if (!budget.expired && budget.deadline == 0) {
        const int64_t now = win32::now_ns();
        budget.deadline = now > INT64_MAX - script_call_budget_ns ? INT64_MAX : now + script_call_budget_ns;
        return;
    }
    if (!budget.expired && win32::now_ns() < budget.deadline)
        return;
    // From now on every instruction of this thread fails, so that no pcall in a loop of the script
    // holds the call; the outermost mark puts the count back.
    budget.expired = true;
    lua_sethook(L, &count_hook, LUA_MASKCOUNT, 1);
    lua_getinfo(L, "Sl", ar);
    if (ar->currentline > 0)
        lua_pushfstring(L, "%s:%d: ", ar->short_src, ar->currentline);
    else
        lua_pushliteral(L, "");
    lua_pushfstring(L, "script ran too long: %s", budget.function ? budget.function : "?");
    lua_concat(L, 2);
    lua_error(L);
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

// Content loads text chunks only: Lua does not check precompiled ones, and a broken one crashes it.
int load_text_file(lua_State* L, const char* path)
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
    const int status = lua_load(L, &read_block, &reader, lua_tostring(L, -1), "t");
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

// loadfile(path [, mode [, env]]): the chunk, or nil and the message; text only, whatever the mode.
int package_loadfile(lua_State* L)
{
    const char* path = luaL_checkstring(L, 1);
    luaL_optstring(L, 2, nullptr);
    const bool has_env = !lua_isnone(L, 3);
    if (!is_package_path(path)) {
        lua_pushnil(L);
        lua_pushfstring(L, "cannot %s %s: %s", "open", path, "not a path inside the packages");
        return 2;
    }
    if (load_text_file(L, path) != LUA_OK) {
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
    if (load_text_file(L, path) != LUA_OK)
        return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

// load and loadstring of the base library, given the mode "t" whatever the script asks.
int text_load(lua_State* L)
{
    if (lua_gettop(L) < 3)
        lua_settop(L, 3); // an environment (argument 4) stays absent
    lua_pushliteral(L, "t");
    lua_replace(L, 3);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

void set_field_nil(lua_State* L, const char* name)
{
    lua_pushnil(L);
    lua_setfield(L, -2, name);
}

// What a game script uses of the standard libraries, and nothing that reaches the system: the
// base library (its file functions reading the packages), require over the packages, string,
// table, math, coroutine, and the clocks of os. No io, no debug, no native libraries.
void open_script_libraries(lua_State* L)
{
    static const luaL_Reg libraries[] = {{"_G", luaopen_base},
                                         {LUA_LOADLIBNAME, luaopen_package},
                                         {LUA_COLIBNAME, luaopen_coroutine},
                                         {LUA_TABLIBNAME, luaopen_table},
                                         {LUA_STRLIBNAME, luaopen_string},
                                         {LUA_MATHLIBNAME, luaopen_math}};
    for (const luaL_Reg& library : libraries) {
        luaL_requiref(L, library.name, library.func, 1);
        lua_pop(L, 1);
    }
    luaL_requiref(L, LUA_OSLIBNAME, luaopen_os, 0);
    lua_newtable(L);
    for (const char* name : {"time", "clock", "date"}) {
        lua_getfield(L, -2, name);
        lua_setfield(L, -2, name);
    }
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED"); // package.loaded
    lua_pushvalue(L, -2);
    lua_setfield(L, -2, LUA_OSLIBNAME);
    lua_pop(L, 1);
    lua_setglobal(L, LUA_OSLIBNAME);
    lua_pop(L, 1);

    // require finds the modules already loaded and preloaded, and the script files of the packages.
    push_table(L, "package");
    for (const char* name : {"loadlib", "searchpath", "cpath"})
        set_field_nil(L, name);
    lua_pop(L, 1);
    push_table(L, "package.searchers"); // Lua 5.1 calls the list "loaders"
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        push_table(L, "package.loaders");
    }
    if (lua_istable(L, -1)) {
        lua_pushcfunction(L, &script_module_loader);
        lua_rawseti(L, -2, 2);
        for (int index = int(lua_rawlen(L, -1)); index > 2; --index) { // the native searchers
            lua_pushnil(L);
            lua_rawseti(L, -2, index);
        }
    }
    lua_pop(L, 1);

    // Lua's own file functions read the disk; the scripts' files are in the packages.
    lua_register(L, "loadfile", &package_loadfile);
    lua_register(L, "dofile", &package_dofile);
    for (const char* name : {"load", "loadstring"}) {
        lua_getglobal(L, name);
        if (lua_isfunction(L, -1)) {
            lua_pushcclosure(L, &text_load, 1);
            lua_setglobal(L, name);
        } else {
            lua_pop(L, 1);
        }
    }
}

// The bound class of an object's instance: its own class, or the nearest bound base of a class
// the scripts defined.
luabind::detail::class_rep* bound_class(luabind::detail::class_rep* cls)
{
    while (cls && cls->get_class_type() != luabind::detail::class_rep::cpp_class)
        cls = cls->bases().empty() ? nullptr : cls->bases().front();
    return cls;
}

// A bound constructor (the upvalue) that refuses an object already made, and anything that is no
// object of a class: a second construction would drop the first instance without destroying it,
// and the constructor writes into what it is given as the object.
int guarded_constructor(lua_State* L)
{
    luabind::detail::object_rep* object = luabind::detail::get_instance(L, 1);
    if (!object)
        return luaL_error(L, "__init: a %s is no object to make", luaL_typename(L, 1));
    luabind::detail::class_rep* cls = bound_class(object->crep());
    const auto* own = static_cast<const luabind::detail::class_rep*>(lua_touserdata(L, lua_upvalueindex(2)));
    if (own && cls != own) // an object of another class would hold this class's instance
        return luaL_error(L, "%s.__init: a %s is no %s", own->name(), object->crep()->name(), own->name());
    if (cls && object->get_instance(cls->classes().get(cls->type())).second >= 0)
        return luaL_error(L, "%s.__init: the object is made already", object->crep()->name());
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// Puts the guard around the "__init" of the table at the top, of the bound class `cls`.
void guard_constructor_of(lua_State* L, luabind::detail::class_rep* cls)
{
    lua_pushliteral(L, "__init");
    lua_rawget(L, -2);
    if (lua_isnil(L, -1) || lua_tocfunction(L, -1) == &guarded_constructor) {
        lua_pop(L, 1);
        return;
    }
    lua_pushlightuserdata(L, cls);
    lua_pushcclosure(L, &guarded_constructor, 2);
    lua_pushliteral(L, "__init");
    lua_insert(L, -2);
    lua_rawset(L, -3);
}

} // namespace

size_t set_script_memory_cap(size_t bytes) { return std::exchange(memory.cap, bytes); }

size_t script_memory_in_use() { return memory.in_use; }

ScriptCallBudget::ScriptCallBudget(std::string function)
    : owned_(std::move(function)), function_(owned_.c_str()), outer_function_(budget.function)
{
    begin();
}

ScriptCallBudget::ScriptCallBudget(const char* function)
    : function_(function ? function : "?"), outer_function_(budget.function)
{
    begin();
}

void ScriptCallBudget::begin()
{
    if (budget.depth++ == 0) {
        budget.deadline = 0;
        budget.expired = false;
    }
    budget.function = function_;
}

ScriptCallBudget::~ScriptCallBudget()
{
    budget.function = outer_function_;
    if (--budget.depth > 0)
        return;
    if (budget.expired && script_state)
        lua_sethook(script_state, &count_hook, LUA_MASKCOUNT, hook_instructions);
    budget.expired = false;
}

void guard_script_constructors(lua_State* L)
{
    const luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(L);
    if (!registry)
        return;
    for (const auto& entry : registry->get_classes()) {
        luabind::detail::class_rep* cls = entry.second;
        if (!cls || cls->get_class_type() != luabind::detail::class_rep::cpp_class)
            continue;
        cls->get_table(L);
        guard_constructor_of(L, cls);
        lua_pop(L, 1);
        cls->get_default_table(L);
        guard_constructor_of(L, cls);
        lua_pop(L, 1);
    }
}

int script_error_handler(lua_State* L)
{
    const int type = lua_type(L, -1);
    const char* text = type == LUA_TSTRING || type == LUA_TNUMBER ? lua_tostring(L, -1) : nullptr;
    win32::message_box(nullptr, text ? text : "", "Lua Error", win32::MB_ICONERROR);
    return 0;
}

int load_script_file(lua_State* L, const char* path)
{
    guard_script_constructors(L);
    return load_text_file(L, path);
}

int script_module_loader(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    if (!is_package_path(name))
        return luaL_error(L, "error loading module '%s' from file '%s':\n\tcannot open %s: %s", name, name, name,
                          "not a path inside the packages");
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
    lua_sethook(L, &count_hook, LUA_MASKCOUNT, hook_instructions);
    script_state = L;
    ++script_states_made;
    luabind::open(L);
    luabind::bind_class_info(L);
    luabind::disable_super_deprecation();
    luabind::set_pcall_callback(&script_error_handler);
    open_script_libraries(L);
    lua_debug_wnd::instance().set_lua_state(L);
}

void close_script_state()
{
    lua_debug_wnd::instance().set_lua_state(nullptr);
    if (script_state) {
        // The objects' finalizers run at the close; a state at its cap would leave them undone.
        const size_t cap = std::exchange(memory.cap, std::numeric_limits<size_t>::max());
        lua_close(script_state);
        memory.cap = cap;
    }
    script_state = nullptr;
}

lua_State* lua_state() { return script_state; }

uint64_t script_state_serial() { return script_states_made; }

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
    guard_script_constructors(L);
    ScriptCallBudget budget("script");
    if (luaL_loadbufferx(L, text.data(), text.size(), "script", "t") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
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
    ScriptCallBudget budget(name_);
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
