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

const char* registered_key = "tovak.engine_script_classes";

const char* object_wrapper_name() { return object_wrapper_type_name; }

// The script class of the controllers over T, its methods in their registration order.
template <class T>
luabind::scope controller_class(const char* name)
{
    using C = LuaObjectController<T>;
    using P = const ScriptPosition&;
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
        .def("resume", &C::resume);
}

} // namespace

void register_engine_script_classes(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, registered_key);
    const bool registered = lua_toboolean(L, -1);
    lua_pop(L, 1);
    if (registered)
        return;
    lua_pushboolean(L, 1);
    lua_setfield(L, LUA_REGISTRYINDEX, registered_key);
    using namespace luabind;
    register_script_helpers(L);
    module(L)[(object_script_class(), scene_object_script_classes(), scene_script_class(), script_object_classes(),
               game_script_class(), controller_class<RenderableSceneObject>("LuaObjectController"),
               controller_class<LuaRenderableWrapperBase>("LuaRenderableController"),
               class_<LuaObjectWrapper>("ObjectWrapper")
                   .def("exist", &LuaObjectWrapper::exist)
                   .scope[def("__typename", &object_wrapper_name)])];

    register_script_value_serializer(
        luabind::object(L, LuaObjectWrapper()),
        [](io::OStream& out, const luabind::object& value) {
            write_object_wrapper(out, luabind::object_cast<LuaObjectWrapper>(value));
        },
        [](io::IStream& in, lua_State* state) { return luabind::object(state, read_object_wrapper(in)); });
    guard_script_constructors(L);
}

} // namespace tovak::popcap_game::kr_engine
