/*
 * Keeps the named game scripts and drives them from creation to removal. start() and load() both
 * make a script through create_script(), which publishes a global creator function and lets the
 * installed adopter turn its name into a GameScript. update() then runs the callbacks in the order
 * create, attach, update, and detaches scripts that asked for removal. The created and started
 * flags record how far an entry has come, and save() and load() must agree on the order of the
 * fields.
 */
#include "game/scripting/LuaGameScripts.h"

#include "game/scripting/LuaIOStreamWrapper.h"
#include "game/scripting/ScriptHost.h"
#include "game/scripting/ScriptNames.h"

#include "tovak/ErrorInfo.h"
#include "tovak/Exception.h"
#include "tovak/HookSlot.h"
#include "tovak/LogChannel.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <lua.hpp>

#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

namespace {

constexpr int32_t scripts_version = 1;
const std::string creator_prefix = "self_generated_function_create_game_script_";

constinit tovak::HookSlot<LuaGameScripts::ScriptAdopter> script_adopter;

// The creator: looks the class up by its name (its parts for a dotted one) among the globals and
// answers what calling it makes; nil when there is no such class. The name is its up-value, so no
// text of the data is compiled.
int create_from_class(lua_State* L)
{
    size_t size = 0;
    const char* name = lua_tolstring(L, lua_upvalueindex(1), &size);
    const std::string class_name(name, size);
    // The stack holds one value through the walk, the table reached so far. For "ui.Door" it is
    // the globals, then ui, then Door, which is called.
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    size_t start = 0;
    while (start <= class_name.size()) {
        const size_t dot = class_name.find('.', start);
        const std::string part = class_name.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // A missing middle part ends the walk with nil; indexing that nil would raise a script
        // error instead.
        if (lua_isnil(L, -1))
            return 1;
        lua_getfield(L, -1, part.c_str());
        lua_remove(L, -2);
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    if (lua_isnil(L, -1))
        return 1;
    lua_call(L, 0, 1);
    return 1;
}

// The global function of the creator's name, made once in each state (a state made later, at the
// next start, has none yet); a failure is not reported (the call then finds none).
void generate_creator(lua_State* L, const std::string& creator, const std::string& class_name)
{
    const int top = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushlstring(L, creator.data(), creator.size());
    // Raw access bypasses metamethods on the globals, so only a function really stored there
    // counts. The whole name is one key, dots included.
    lua_rawget(L, -2);
    const bool made = lua_type(L, -1) == LUA_TFUNCTION;
    lua_settop(L, top);
    // An existing creator can stay, since it looks its class up again at every call and so finds a
    // class that was redefined.
    if (made)
        return;
    lua_pushlstring(L, class_name.data(), class_name.size());
    lua_pushcclosure(L, &create_from_class, 1);
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushlstring(L, creator.data(), creator.size());
    // The closure lies below the globals table and the key, hence -3; after this push -3 is the
    // globals table, which lua_rawset writes to.
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_settop(L, top);
}

void raise_stream_failure(io::IStream& in, const std::string& text)
{
    const TextualErrorInfo info(text.c_str());
    in.setstate(io::Stream::fail, &info);
}

} // namespace

LuaGameScripts::ScriptAdopter LuaGameScripts::set_script_adopter(ScriptAdopter adopter)
{
    return script_adopter.set(std::move(adopter));
}

bool takes_part(const GameScriptEntry& entry)
{
    return entry.created && entry.started && entry.script && !entry.script->removed();
}

void LuaGameScripts::start(const std::string& name, const std::string& class_name)
{
    // A name already in use keeps its present script, even when another class is asked for.
    if (scripts_.count(name))
        return;
    std::shared_ptr<GameScript> script = create_script(name, class_name);
    if (!script)
        return;
    // The entry is made only once the script exists, so a failed start leaves nothing behind.
    // on_create and on_attach wait for the next update().
    GameScriptEntry& entry = scripts_[name];
    entry.class_name = class_name;
    entry.script = std::move(script);
}

std::shared_ptr<GameScript> LuaGameScripts::create_script(const std::string& name, const std::string& class_name)
{
    lua_State* L = lua_state();
    if (!L || !script_adopter())
        return nullptr;
    if (!is_lua_name(class_name)) {
        if (auto s = logs::warning().stream())
            s << "game script \"" << name << "\": the class name \"" << class_name << "\" is no Lua name, refused"
              << std::endl;
        return nullptr;
    }
    const std::string creator = creator_prefix + class_name;
    generate_creator(L, creator, class_name);
    std::shared_ptr<GameScript> script = script_adopter()(L, creator);
    if (script) {
        script->set_game(game_);
        script->set_name(name);
    }
    return script;
}

void LuaGameScripts::drop_debug_drawing(GameScriptEntry& entry)
{
    // The entry holds the drawing weakly, so it is taken off the script only if it still exists.
    // The reset makes a second call do nothing.
    if (std::shared_ptr<BaseRenderable> drawing = entry.debug_renderable.lock())
        entry.script->remove_debug_drawing(drawing);
    entry.debug_renderable.reset();
}

void LuaGameScripts::update(float elapsed)
{
    // The names of now: a callback may start, stop or remove scripts (an action it fires).
    std::vector<std::string> names;
    names.reserve(scripts_.size());
    for (const auto& [name, entry] : scripts_)
        names.push_back(name);
    for (const std::string& name : names) {
        auto it = scripts_.find(name);
        if (it == scripts_.end())
            continue;
        // The script stays alive through its callbacks, even when one of them lets go of its entry.
        const std::shared_ptr<GameScript> script = it->second.script;
        // Callbacks may change the map, so the iterator is looked up again. Comparing the script
        // too tells this entry from a new one started under the same name.
        auto still_there = [&] {
            it = scripts_.find(name);
            return it != scripts_.end() && it->second.script == script;
        };
        if (!it->second.created) {
            it->second.created = true;
            script->on_create();
            if (!still_there())
                continue;
        }
        if (!it->second.started) {
            // Set before on_attach, so that find_running() already finds the script from inside
            // that callback and a detach_all() made there includes it.
            it->second.started = true;
            it->second.debug_renderable = script->add_debug_drawing();
            script->on_attach();
            if (!still_there())
                continue;
        }
        if (script->removed()) {
            drop_debug_drawing(it->second);
            script->on_detach();
            // on_detach may itself have erased or replaced the entry; only the one still holding
            // this script is erased.
            if (still_there())
                scripts_.erase(it);
            continue;
        }
        script->on_update(elapsed);
    }
}

void LuaGameScripts::detach_all()
{
    for (auto& [name, entry] : scripts_) {
        if (!entry.started)
            continue;
        // The entry stays and created is left as it was, so the next update() attaches the script
        // again without a second on_create. Clearing the flag first keeps a nested detach_all()
        // from detaching it twice.
        entry.started = false;
        drop_debug_drawing(entry);
        entry.script->on_detach();
    }
}

void LuaGameScripts::stop_all()
{
    // Must precede clear(), which drops the entries without calling on_detach.
    detach_all();
    scripts_.clear();
}

// The pointer is owned by the entry and must not be kept beyond it. A script that has asked to be
// removed is still found until update() erases it.
GameScript* LuaGameScripts::find_running(const std::string& name) const
{
    const auto found = scripts_.find(name);
    if (found == scripts_.end() || !found->second.created || !found->second.started)
        return nullptr;
    return found->second.script.get();
}

void LuaGameScripts::on_key_down(int key)
{
    for (auto& [name, entry] : scripts_)
        if (takes_part(entry))
            entry.script->on_key_down(key);
}

void LuaGameScripts::on_key_up(int key)
{
    for (auto& [name, entry] : scripts_)
        if (takes_part(entry))
            entry.script->on_key_up(key);
}

void LuaGameScripts::save(io::OStream& out) const
{
    out.write_i32_le(scripts_version);
    out.write_i32_le(int32_t(scripts_.size()));
    LuaIOStreamWrapper stream(out, lua_state());
    // The fields go out in the order load() reads them, the script's own data last and without a
    // length.
    for (const auto& [name, entry] : scripts_) {
        out.write_string(name);
        out.write_string(entry.class_name);
        out.write_bool(entry.created);
        out.write_bool(entry.started);
        entry.script->save_script(stream);
    }
}

void LuaGameScripts::load(io::IStream& in)
{
    const int32_t version = io::read_block_version(in, "LuaGameScripts", scripts_version);
    scripts_.clear();
    int32_t count = 0;
    in.read_i32_le(count);
    LuaIOStreamWrapper stream(in, lua_state());
    for (int32_t i = 0; i < count && in.good(); ++i) {
        GameScriptEntry entry;
        std::string name;
        in.read_string(name);
        // Data of version 0 or below has no class name field; the entry's name serves as the class
        // name there.
        if (version <= 0)
            entry.class_name = name;
        else
            in.read_string(entry.class_name);
        // Read to keep the stream in step but not put into the entry: the next update() then
        // attaches the loaded script and adds its debug drawing, while the restored created flag
        // spares it a second on_create.
        bool started = false;
        in.read_bool(entry.created);
        in.read_bool(started);
        if (!in.good())
            return;
        entry.script = create_script(name, entry.class_name);
        if (!entry.script) {
            // Its data follows without a length: what comes next cannot be read.
            raise_stream_failure(in, "the saved game script \"" + name + "\" of the class \"" + entry.class_name +
                                         "\" cannot be made again");
            return;
        }
        entry.script->load_script(stream);
        if (!in.good())
            return;
        // Stored only after its data was read without failure. When a later entry fails, those
        // loaded before it stay.
        scripts_[name] = std::move(entry);
    }
}

} // namespace tovak::popcap_game::kr_engine
