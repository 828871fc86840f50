/*
 * Binds the value classes, properties, random numbers and debug output that scripts use to a Lua
 * state through luabind, then puts C functions in front of some of luabind's metamethods.
 * Registration runs once per state, marked in that state's registry, and in a fixed order, as the
 * instance guard needs a class already bound. A wrapper keeps the metamethod it replaces as an
 * upvalue and forwards to it, so wrapping twice would stack the wrappers; further registry marks
 * prevent that. The count of class writes is shared by all Lua states of the process.
 */
#include "game/scripting/BaseScriptRegistration.h"

#include "game/scripting/LuaIOStreamWrapper.h"
#include "game/scripting/LuaProperties.h"
#include "game/scripting/LuaValueUpdater.h"
#include "game/scripting/ScriptHost.h"
#include "game/scripting/ScriptLibraryRegistration_local.h"
#include "game/scripting/ScriptValueTypes.h"

#include "properties/PropertyValueUpdaterBase.h"
#include "tovak/LuaDebugWnd.h"
#include "tovak/popcap/gui/GuiHost.h"

#include "sexy/Rand.h"
#include "win32/MessageBox.h"

#include <lua.hpp>
#include <luabind/detail/class_registry.hpp>
#include <luabind/detail/class_rep.hpp>
#include <luabind/detail/object_rep.hpp>
#include <luabind/luabind.hpp>
#include <luabind/return_reference_to_policy.hpp>
#include <luabind/std_shared_ptr_converter.hpp>

#include <boost/bind/placeholders.hpp>

#include <atomic>

namespace tovak::popcap_game {

namespace {

using boost::placeholders::_1;

// The first and third key hold true once their step is done for the state; the second holds the
// wrapped metatable itself, to be compared by identity.
const char* registered_key = "tovak.base_script_classes";
const char* guarded_key = "tovak.guarded_instances";
const char* counted_key = "tovak.counted_class_writes";

std::atomic<uint32_t> class_writes{0};

// A class's __newindex, counted, then the binding library's own (the upvalue).
int counted_class_newindex(lua_State* L)
{
    // Counted before the call, so a write the library refuses with an error counts too. Relaxed
    // order is enough, as the number is not used here to publish other data.
    class_writes.fetch_add(1, std::memory_order_relaxed);
    lua_pushvalue(L, lua_upvalueindex(1));
    // Moves the library's function below table, key and value: the stack then holds 4 entries, and
    // lua_call takes 3 arguments.
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 0);
    return 0;
}

// The name is a template argument, so that a plain function without parameters exists for each
// name to be bound.
template <const char* const& Name>
const char* type_name_of()
{
    return Name;
}

// The text of a value as Lua converts strings and numbers; empty for any other value.
std::string value_text(const luabind::object& value)
{
    lua_State* L = value.interpreter();
    value.push(L);
    // lua_tostring turns a number on the stack into a string in place; that is the pushed copy, so
    // the script's value keeps its type. The text is copied before the pop, after which Lua may
    // collect it. 12 gives "12", while true, nil or a table gives an empty string.
    const char* text = lua_tostring(L, -1);
    std::string result = text ? text : "";
    lua_pop(L, 1);
    return result;
}

void print_message(const luabind::object& value)
{
    // A table, a boolean or nil brings up a box without text.
    win32::message_box(nullptr, value_text(value), "Lua Message", win32::MB_ICONINFORMATION);
}

void wnd_print(const std::string& text) { lua_debug_wnd::instance().print(text); }
void wnd_print_html(const std::string& text) { lua_debug_wnd::instance().print_html(text); }
void wnd_clear() { lua_debug_wnd::instance().clear(); }

// The framework's generator: a non-negative number.
int random_source() { return Sexy::Rand(); }
// The remainder runs from 0 to 32766, so the result starts at 0 and stays below 1.
float random_fraction() { return static_cast<float>(random_source() % 32767) / 32767.0f; }
// For n = 6 a source value of 17 gives 1 + 5 = 6. An n below 1 comes back as it is, which also
// keeps 0 away from the remainder.
int random_up_to(int n) { return n >= 1 ? 1 + random_source() % n : n; }
int random_between(int a, int b)
{
    if (b < a)
        return b;
    // Both ends can come up: 3 and 7 give a span of 5, and a source value of 14 gives 3 + 4 = 7.
    // In 64 bits the span from the lowest to the highest int still fits, where int would overflow.
    const int64_t span = int64_t(b) - a + 1;
    return static_cast<int>(a + random_source() % span);
}

bool touch_mode() { return popcap::GuiHost::get().touch_mode(); }

// The instances' __index, then the "__typename" of their class, which the binding library leaves
// out of the instances' look-up of names that begin with two underscores.
int instance_index(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_call(L, 2, 1);
    // Anything the library finds goes back unchanged; only a string key that gave nil gets the
    // second look-up.
    if (!lua_isnil(L, -1) || lua_type(L, 2) != LUA_TSTRING)
        return 1;
    luabind::detail::object_rep* instance = luabind::detail::get_instance(L, 1);
    // A value that is no instance, or one without a class, gets the nil still on top of the stack.
    if (!instance || !instance->crep())
        return 1;
    lua_pop(L, 1);
    instance->crep()->get_default_table(L);
    lua_pushvalue(L, 2);
    lua_gettable(L, -2);
    lua_remove(L, -2);
    return 1;
}

// A binary operator whose left operand is no instance: the binding library would take it for one.
int instance_operator(lua_State* L)
{
    // Lua takes the right operand's metamethod when the left has none: 2 * v calls __mul with the
    // number 2 as first argument, and the error then names __mul and number.
    if (!luabind::detail::get_instance(L, 1)) {
        lua_pushfstring(L, "No matching overload found, candidates:\n%s with a %s on the left",
                        lua_tostring(L, lua_upvalueindex(2)), luaL_typename(L, 1));
        return lua_error(L);
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    // After the call the stack holds nothing but the results, so its height is their count.
    return lua_gettop(L);
}

// The metatable must be given as an absolute stack index, since the pushes here would shift a
// relative one. A metamethod the table lacks is left out, not created.
void wrap_metamethod(lua_State* L, int metatable, const char* name, lua_CFunction wrapper)
{
    lua_getfield(L, metatable, name);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    // The order sets the upvalue numbers: 1 is the old metamethod, 2 its name, which
    // instance_operator puts into its error text.
    lua_pushstring(L, name);
    lua_pushcclosure(L, wrapper, 2);
    lua_setfield(L, metatable, name);
}

// Overloaded members are cast to one signature each, because the bare name would be ambiguous;
// luabind then chooses by the arguments of the call, so random() gives a fraction, random(6) a
// whole number from 1 to 6 and random(3, 7) one from 3 to 7. Setters bound with
// return_reference_to(_1) hand back the object they were called on, which lets a script chain
// p:set_x(1):set_y(2). PropertiesArray and the updaters are held by shared_ptr, so a script can
// keep one alive.
void register_value_classes(lua_State* L)
{
    using namespace luabind;
    using P = ScriptPosition;
    using V = ScriptVector;
    using D = ScriptDimensions;
    using P3 = ScriptPoint3;
    using Updater = properties::PropertyValueUpdaterBase;
    using UpdaterPtr = properties::PropertyValueUpdaterPtr;
    using LP = LuaProperties;
    using Text = const std::string&;
    using Array = LuaPropertiesArray;
    // The entries are joined by the binding library's comma operator.
    module(
        L)[(class_<Array, std::shared_ptr<Array>>("PropertiesArray")
                .def("width", &Array::width)
                .def("height", &Array::height)
                .def("value", &Array::value),
            class_<LP>("Properties")
                .def("number", static_cast<float (LP::*)(Text, float)>(&LP::number))
                .def("number", static_cast<float (LP::*)(Text, float, const UpdaterPtr&)>(&LP::number))
                .def("bool", static_cast<bool (LP::*)(Text, bool)>(&LP::boolean))
                .def("bool", static_cast<bool (LP::*)(Text, bool, const UpdaterPtr&)>(&LP::boolean))
                .def("string", static_cast<std::string (LP::*)(Text, Text)>(&LP::string))
                .def("string", static_cast<std::string (LP::*)(Text, Text, const UpdaterPtr&)>(&LP::string))
                .def("position", static_cast<P (LP::*)(Text, const P&)>(&LP::position))
                .def("position", static_cast<P (LP::*)(Text, const P&, const UpdaterPtr&)>(&LP::position))
                .def("dimensions", static_cast<D (LP::*)(Text, const D&)>(&LP::dimensions))
                .def("dimensions", static_cast<D (LP::*)(Text, const D&, const UpdaterPtr&)>(&LP::dimensions))
                .def("color", static_cast<LuaColor (LP::*)(Text, const LuaColor&)>(&LP::color))
                .def("color", static_cast<LuaColor (LP::*)(Text, const LuaColor&, const UpdaterPtr&)>(&LP::color))
                .def("rectangle", &LP::rectangle)
                .def("array", &LP::array)
                .def("set_value", &LP::set_value)
                .def("property_manager_id", &LP::property_manager_id)
                .def("base", &LP::base)
                .def("set_selecter", &LP::set_selecter)
                .def("set_selecter_multi_value", static_cast<void (LP::*)(Text, Text)>(&LP::set_selecter_multi_value))
                .def("set_selecter_multi_value",
                     static_cast<void (LP::*)(Text, Text, bool, bool)>(&LP::set_selecter_multi_value)),
            class_<Updater, std::shared_ptr<Updater>>("PropertyValueUpdaterBase").def("update_value", &Updater::apply),
            class_<LuaIOStreamWrapper>("IOStream")
                .def("serialize", &LuaIOStreamWrapper::serialize)
                .def("save", &LuaIOStreamWrapper::save)
                .def("load", &LuaIOStreamWrapper::load)
                .def("loading", &LuaIOStreamWrapper::loading),
            class_<LuaColor>("Color")
                .def(constructor<int, int, int>())
                .def(constructor<int, int, int, int>())
                .def("alpha", &LuaColor::alpha)
                .def("red", &LuaColor::red)
                .def("green", &LuaColor::green)
                .def("blue", &LuaColor::blue)
                .scope[def("__typename", &type_name_of<color_type_name>)],
            class_<P3>("Point3")
                .def(constructor<float, float, float>())
                .def("x", &P3::x)
                .def("y", &P3::y)
                .def("z", &P3::z)
                .def("set_x", &P3::set_x, return_reference_to(_1))
                .def("set_y", &P3::set_y, return_reference_to(_1))
                .def("set_z", &P3::set_z, return_reference_to(_1))
                .scope[def("__typename", &type_name_of<point3_type_name>)],
            class_<V>("Vector")
                .def(constructor<float, float>())
                .def(constructor<const P&, const P&>())
                .def("x", &V::x)
                .def("y", &V::y)
                .def("length", &vector_length)
                .def("scale", &scale_vector)
                .def("position", &vector_position)
                .def("__eq", &equal_vectors)
                .def("__eq", static_cast<bool (*)(const V&, const P&)>(&operator==))
                .def("__add", static_cast<V (*)(const V&, const V&)>(&operator+))
                .def("__add", static_cast<V (*)(const V&, const P&)>(&operator+))
                .def("__sub", static_cast<V (*)(const V&, const V&)>(&operator-))
                .def("__sub", static_cast<V (*)(const V&, const P&)>(&operator-))
                .def("__mul", static_cast<V (*)(const V&, float)>(&operator*))
                .def("__div", static_cast<V (*)(const V&, float)>(&operator/))
                .def("__tostring", &vector_text)
                .scope[def("__typename", &type_name_of<vector_type_name>)],
            class_<LuaRectangle>("Rectangle")
                .def(constructor<float, float, float, float>())
                .def("set_x", &LuaRectangle::set_x)
                .def("set_y", &LuaRectangle::set_y)
                .def("set_width", &LuaRectangle::set_width)
                .def("set_height", &LuaRectangle::set_height)
                .def("inside", &LuaRectangle::inside)
                .def("position", &LuaRectangle::position)
                .def("dimensions", &LuaRectangle::dimensions)
                .def("x", &LuaRectangle::x)
                .def("y", &LuaRectangle::y)
                .def("width", &LuaRectangle::width)
                .def("height", &LuaRectangle::height)
                .def("__tostring", &rectangle_text)
                .scope[def("__typename", &type_name_of<rectangle_type_name>)],
            class_<D>("Dimensions")
                .def(constructor<int, int>())
                .def("width", &D::width)
                .def("height", &D::height)
                .def("lx", &D::width)
                .def("ly", &D::height)
                .def("set_lx", &D::set_width, return_reference_to(_1))
                .def("set_ly", &D::set_height, return_reference_to(_1))
                .def("set_width", &D::set_width, return_reference_to(_1))
                .def("set_height", &D::set_height, return_reference_to(_1))
                .def("vector", &dimensions_vector)
                .def("__tostring", &dimensions_text)
                .scope[def("__typename", &type_name_of<dimensions_type_name>)],
            class_<P>("Position")
                .def(constructor<float, float>())
                .def("x", &P::x)
                .def("y", &P::y)
                .def("set_x", &P::set_x, return_reference_to(_1))
                .def("set_y", &P::set_y, return_reference_to(_1))
                .def("vector", &position_vector)
                .def("__eq", &equal_positions)
                .def("__eq", static_cast<bool (*)(const P&, const V&)>(&operator==))
                .def("__add", static_cast<P (*)(const P&, const P&)>(&operator+))
                .def("__add", static_cast<P (*)(const P&, const V&)>(&operator+))
                .def("__sub", static_cast<P (*)(const P&, const P&)>(&operator-))
                .def("__sub", static_cast<P (*)(const P&, const V&)>(&operator-))
                .def("__tostring", &position_text)
                .scope[def("__typename", &type_name_of<position_type_name>)],
            def("notify_updater", static_cast<UpdaterPtr (*)(const object&)>(&notify_updater)),
            def("notify_updater", static_cast<UpdaterPtr (*)(const object&, const object&)>(&notify_updater)),
            def("notify_updater",
                static_cast<UpdaterPtr (*)(const object&, const object&, const object&)>(&notify_updater)),
            def("random", &random_fraction), def("random", &random_up_to), def("random", &random_between),
            def("touch_mode", &touch_mode), def("wnd_clear", &wnd_clear), def("wnd_print", &wnd_print),
            def("wnd_print_html", &wnd_print_html), def("print", &print_message))];
}

} // namespace

// Builds a throwaway Position just to reach the metatable luabind gives its instances, so Position
// must be bound before. Changing that one table affects all instances that share it, and a second
// call for the same table changes nothing.
void guard_script_instances(lua_State* L)
{
    luabind::object sample(L, ScriptPosition());
    sample.push(L);
    lua_getmetatable(L, -1);
    const int metatable = lua_gettop(L);
    lua_getfield(L, LUA_REGISTRYINDEX, guarded_key);
    // The table itself is compared, not a flag, so a different metatable in the same state would
    // be wrapped too. An unset key gives nil, which equals no table.
    const bool guarded = lua_rawequal(L, -1, metatable);
    lua_pop(L, 1);
    if (!guarded) {
        wrap_metamethod(L, metatable, "__index", &instance_index);
        for (const char* name : {"__add", "__sub", "__mul", "__div", "__mod", "__pow", "__lt", "__le", "__concat"})
            wrap_metamethod(L, metatable, name, &instance_operator);
        lua_pushvalue(L, metatable);
        lua_setfield(L, LUA_REGISTRYINDEX, guarded_key);
    }
    // Takes the metatable and the sample off, leaving the caller's stack as it was.
    lua_pop(L, 2);
}

// Puts counted_class_newindex in front of assignments to classes made in C++ and in Lua, whose
// metatables the registry holds apart. Without an open luabind there is nothing to wrap and no
// mark is set, so a later call can still do it.
void count_script_class_writes(lua_State* L)
{
    const luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(L);
    if (!registry || script_class_writes_counted(L))
        return;
    for (const int metatable : {registry->cpp_class(), registry->lua_class()}) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, metatable);
        lua_getfield(L, -1, "__newindex");
        if (lua_isfunction(L, -1)) {
            lua_pushcclosure(L, &counted_class_newindex, 1);
            lua_setfield(L, -2, "__newindex");
        } else {
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    lua_pushboolean(L, 1);
    lua_setfield(L, LUA_REGISTRYINDEX, counted_key);
}

bool script_class_writes_counted(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, counted_key);
    const bool counted = lua_toboolean(L, -1);
    lua_pop(L, 1);
    return counted;
}

// Two equal readings mean that no counted write fell between them, short of a full wrap of the 32
// bits.
uint32_t script_class_writes() { return class_writes.load(std::memory_order_relaxed); }

void register_script_base_classes(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, registered_key);
    const bool registered = lua_toboolean(L, -1);
    lua_pop(L, 1);
    if (registered)
        return;
    // A host that has opened luabind already keeps its own error callback.
    if (!luabind::detail::class_registry::get_registry(L)) {
        // The host has not prepared the binding library: open it and show its call errors.
        luabind::open(L);
        luabind::set_pcall_callback(&script_error_handler);
    }
    register_value_classes(L);
    register_script_library_classes(L);
    guard_script_instances(L);
    count_script_class_writes(L);
    register_base_script_value_serializers(L);
    guard_script_constructors(L);
    // Set last, so that a registration cut short by an exception does not pass for a finished one.
    lua_pushboolean(L, 1);
    lua_setfield(L, LUA_REGISTRYINDEX, registered_key);
}

void register_script_base_classes() { register_script_base_classes(lua_state()); }

} // namespace tovak::popcap_game
