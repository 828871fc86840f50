/*
 * Fills a Lua state with the game's classes and free functions, then teaches the value streams to
 * handle object wrappers. The overload without an argument passes the host's state to the one that
 * takes a state. That one first looks for a flag kept inside the state itself, so separate states
 * are registered separately. The stream serializer and the constructor guard come after the
 * classes, because the serializer needs the wrapper class to be known.
 */
#include "game/engine/scripting/EngineScriptRegistration.h"

#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/scripting/EngineScriptClasses_local.h"
#include "game/engine/scripting/EngineScriptHelpers.h"
#include "game/engine/scripting/LuaObjectController.h"
#include "game/engine/scripting/LuaObjectWrapper.h"
#include "game/engine/scripting/LuaRenderableWrapperBase.h"
#include "game/scripting/ScriptValueTypes.h"

#include "game/scripting/LuaIOStreamWrapper.h"
#include "game/scripting/ScriptHost.h"

#include <luabind/luabind.hpp>
#include <luabind/std_shared_ptr_converter.hpp>

namespace tovak::popcap_game::kr_engine {

namespace {

// The flag is kept in the Lua registry and goes away with its state, so a new state is registered
// afresh; a C++ static would block that.
const char* registered_key = "tovak.engine_script_classes";

// luabind registers callables, so the constant is returned by a function, which becomes a static
// function of the script class.
const char* object_wrapper_name() { return object_wrapper_type_name; }

// The script class of the controllers over T, its methods in their registration order.
template <class T>
luabind::scope controller_class(const char* name)
{
    using C = LuaObjectController<T>;
    using P = const ScriptPosition&;
    // Each cast picks one overload of a method by its parameters. The lambdas, turned into plain
    // function pointers by the unary plus, add the shorter forms: move(p, 2, 1) in Lua reaches the
    // member with two floats, move(p, 2) the lambda with a duration alone.
    return luabind::class_<C, std::shared_ptr<C>>(name)
        .def("move", static_cast<void (C::*)(P, float, float)>(&C::move))
        .def("alpha", static_cast<void (C::*)(float, float, float)>(&C::alpha))
        .def("scale", static_cast<void (C::*)(float, float, float)>(&C::scale))
        .def("angle", static_cast<void (C::*)(float, float, float)>(&C::angle))
        .def(
            "move", +[](C& c, P p, float duration) { c.move(p, duration); })
        .def(
            "alpha", +[](C& c, float v, float duration) { c.alpha(v, duration); })
        .def(
            "scale", +[](C& c, float v, float duration) { c.scale(v, duration); })
        .def(
            "angle", +[](C& c, float degrees, float duration) { c.angle(degrees, duration); })
        .def(
            "set_auto_remove", +[](C& c) { c.set_auto_remove(true); })
        .def("set_auto_remove", &C::set_auto_remove)
        .def("set_time", &C::set_time)
        .def("set_move_loop", &C::set_move_loop)
        .def("set_alpha_loop", &C::set_alpha_loop)
        .def("set_scale_loop", &C::set_scale_loop)
        .def("set_angle_loop", &C::set_angle_loop)
        .def("set_rotation_center", &C::set_rotation_center)
        .def("remove", &C::remove)
        .def("pause", &C::pause)
        .def("resume", &C::resume)
        .def("time", &C::time)
        .def("total_time", &C::longest_track_time);
}

} // namespace

luabind::scope controller_script_classes()
{
    // The comma is luabind's operator for joining scopes, so both classes are returned, not just
    // the second.
    return controller_class<LuaRenderableWrapperBase>("LuaRenderableController"),
           controller_class<RenderableSceneObject>("LuaObjectController");
}

void register_object_wrapper_io(lua_State* L)
{
    // The sample wrapper can be turned into a Lua object only once its class is registered in L,
    // so this must run after that.
    register_script_value_serializer(
        luabind::object(L, LuaObjectWrapper()),
        [](io::OStream& out, const luabind::object& value) {
            // object_cast throws when the value holds something other than a LuaObjectWrapper.
            write_object_wrapper(out, luabind::object_cast<LuaObjectWrapper>(value));
        },
        [](io::IStream& in, lua_State* state) { return luabind::object(state, read_object_wrapper(in)); });
}

void register_script_game_classes(lua_State* L)
{
    // A missing field is pushed as nil, which reads as false; the pop keeps the stack level on
    // both paths.
    lua_getfield(L, LUA_REGISTRYINDEX, registered_key);
    const bool registered = lua_toboolean(L, -1);
    lua_pop(L, 1);
    if (registered)
        return;
    // Set before the registration starts, so a nested call, or one made after a registration that
    // threw, returns at once.
    lua_pushboolean(L, 1);
    lua_setfield(L, LUA_REGISTRYINDEX, registered_key);
    using namespace luabind;
    // In one step, every base before the classes deriving from it (a derived class takes the names
    // of its base that it lacks when it is registered): the free functions and the classes without
    // a base first, then the script and object classes.
    register_script_helpers(L);
    // The inner parentheses join the list into one scope before module(L)[] registers it.
    module(L)[(game_script_class(), scene_script_class(), controller_script_classes(), script_object_classes(),
               class_<LuaObjectWrapper>("ObjectWrapper")
                   .def(constructor<>())
                   .def("exist", &LuaObjectWrapper::exist)
                   .def("obj", &LuaObjectWrapper::object)
                   .scope[def("__typename", &object_wrapper_name)],
               object_script_class(), scene_object_script_classes(), renderable_script_class(),
               renderable_script_classes())];
    register_object_wrapper_io(L);
    guard_script_constructors(L);
}

void register_script_game_classes() { register_script_game_classes(lua_state()); }

} // namespace tovak::popcap_game::kr_engine
