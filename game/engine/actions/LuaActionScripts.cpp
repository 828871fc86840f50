/*
 * Calls Lua functions by name through luabind and turns their results into C++ values for
 * conditions and custom actions. Each call takes the script lock, fetches the state, prepares its
 * arguments and runs inside guarded_call, which turns luabind's errors into the engine's
 * Exception. The lock is declared before any luabind object, so those objects, which refer to the
 * Lua state, are destroyed before it is released.
 */
#include "game/engine/actions/LuaActionScripts.h"

#include "game/logic/LuaGameWrapper.h"
#include "game/logic/ObjectTree.h"
#include "game/scripting/LuaNamedProperties.h"
#include "game/scripting/LuaProperties.h"
#include "game/scripting/ScriptHost.h"

#include "tovak/Exception.h"
#include "tovak/HookSlot.h"

#include <lua.hpp>
#include <luabind/detail/class_registry.hpp>
#include <luabind/luabind.hpp>
#include <luabind/std_shared_ptr_converter.hpp>

#include <boost/ref.hpp>

#include <mutex>

namespace tovak::popcap_game::kr_engine {

namespace {

// Constant initialization makes the slot ready before any dynamic initializer runs, so a maker can
// be set that early.
constinit tovak::HookSlot<GameScriptObjectMaker> object_maker;

lua_State* state_or_raise(const std::string& name)
{
    lua_State* L = lua_state();
    if (!L)
        throw Exception("no script state to call \"" + name + "\"");
    return L;
}

// Runs one call of a script function (the binding library calls when its answer is converted, so
// the call gives its result type); a failure leaves the stack as it was before the call and
// raises with the function's name and the script's message.
template <class Call>
auto guarded_call(lua_State* L, const std::string& name, Call&& call) -> decltype(call())
{
    static constexpr const char* where = "tovak::popcap_game::kr_engine::guarded_call";
    const int top = lua_gettop(L);
    try {
        ScriptCallBudget budget(name);
        return call();
    } catch (const luabind::error&) {
        // A failed call leaves its message above the old top. The text is copied into a string
        // before the stack is cut back, because Lua may free it once it is popped; a message that
        // is not text gives the general wording.
        const char* text = lua_gettop(L) > top ? lua_tostring(L, -1) : nullptr;
        const std::string message = text ? text : "the script failed";
        lua_settop(L, top);
        TOVAK_RAISE(where, Exception("script function \"" + name + "\": " + message));
    } catch (const luabind::cast_failed&) {
        lua_settop(L, top);
        TOVAK_RAISE(where, Exception("script function \"" + name + "\": an argument or the result does not convert"));
    }
}

// Lua's truth: everything but nil and false.
bool truth(const luabind::object& value)
{
    // An invalid object counts as false. As in Lua, 0 and an empty string count as true, so a
    // condition returning 0 holds.
    if (!value.is_valid())
        return false;
    const int type = luabind::type(value);
    return type != LUA_TNIL && (type != LUA_TBOOLEAN || luabind::object_cast<bool>(value));
}

} // namespace

GameScriptObjectMaker set_game_script_object_maker(GameScriptObjectMaker maker)
{
    return object_maker.set(std::move(maker));
}

// An installed maker takes precedence. Otherwise the game is wrapped only if it is a BaseGame and
// the wrapper class is registered in this state, since luabind cannot push an unregistered class;
// a null game or a failed test gives an empty object.
luabind::object game_script_object(lua_State* L, ActionGame* game)
{
    if (object_maker())
        return object_maker()(L, game);
    auto* base = dynamic_cast<logic::BaseGame*>(game);
    const luabind::detail::class_registry* classes = luabind::detail::class_registry::get_registry(L);
    if (!base || !classes || !classes->find_class(luabind::type_id(typeid(LuaGameWrapper))))
        return luabind::object();
    return luabind::object(L, LuaGameWrapper(base));
}

bool LuaActionScripts::function_exists(const std::string& name) { return script_function_exists(name); }

std::vector<std::string> LuaActionScripts::enum_conditions()
{
    const std::string name = "enum_conditions";
    auto lock = lock_script_calls();
    lua_State* L = state_or_raise(name);
    std::vector<std::string> names;
    const luabind::object table = guarded_call(
        L, name, [&]() -> luabind::object { return luabind::call_function<luabind::object>(L, name.c_str()); });
    // Any result other than a table means no conditions, not an error.
    if (luabind::type(table) != LUA_TTABLE)
        return names;
    // Only real strings are taken, so { "a", 3, "b" } gives "a" and "b". The names come in Lua's
    // table traversal order, which is not guaranteed.
    for (luabind::iterator it(table), end; it != end; ++it)
        if (luabind::type(*it) == LUA_TSTRING)
            names.push_back(luabind::object_cast<std::string>(*it));
    return names;
}

// All script condition types go through this one function, which receives the type as its first
// argument and the condition's node as properties.
bool LuaActionScripts::is_condition_active(const std::string& type, ActionGame* game, const std::string& path,
                                           const std::string& manager_id)
{
    const std::string name = "is_condition_active";
    auto lock = lock_script_calls();
    lua_State* L = state_or_raise(name);
    auto properties = std::make_shared<LuaProperties>(path, manager_id);
    const luabind::object game_object = game_script_object(L, game);
    return truth(guarded_call(L, name, [&]() -> luabind::object {
        return luabind::call_function<luabind::object>(L, name.c_str(), type, game_object, properties);
    }));
}

// Here the caller names the script function, which gets the game alone.
bool LuaActionScripts::call_condition_function(const std::string& name, ActionGame* game)
{
    auto lock = lock_script_calls();
    lua_State* L = state_or_raise(name);
    const luabind::object game_object = game_script_object(L, game);
    return truth(guarded_call(L, name, [&]() -> luabind::object {
        return luabind::call_function<luabind::object>(L, name.c_str(), game_object);
    }));
}

void LuaActionScripts::enum_custom_actions(const std::string& type, const std::string& path,
                                           const std::string& manager_id, NamedProperties& record)
{
    const std::string name = "enum_custom_actions";
    auto lock = lock_script_calls();
    lua_State* L = state_or_raise(name);
    auto properties = std::make_shared<LuaProperties>(path, manager_id);
    LuaNamedProperties filled(record);
    // The void call is completed inside the lambda, under the guard; the returned true is ignored.
    // The reference wrapper makes the script fill this very object and not a copy.
    guarded_call(L, name, [&]() -> bool {
        luabind::call_function<void>(L, name.c_str(), type, properties, boost::ref(filled));
        return true;
    });
    // Reached only when the script succeeds, as a failure raises before this assignment.
    record = filled.properties();
}

} // namespace tovak::popcap_game::kr_engine
