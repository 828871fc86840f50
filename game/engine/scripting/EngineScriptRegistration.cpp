#include "game/engine/scripting/EngineScriptRegistration.h"

#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/scripting/EngineScriptClasses_local.h"
#include "game/engine/scripting/LuaGraphicsWrapper.h"
#include "game/engine/scripting/LuaObjectController.h"
#include "game/engine/scripting/LuaObjectWrapper.h"
#include "game/engine/scripting/LuaRenderableWrapperBase.h"
#include "game/engine/scripting/LuaWayNodesMap.h"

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
    using Node = LuaWayNode;
    using Way = LuaWayNodeWay;
    using Map = LuaWayNodesMap;
    using NodePtr = std::shared_ptr<Node>;
    module(L)[(class_<Node, NodePtr>("WayNode")
                   .def(constructor<int, const ScriptPosition&, const std::string&>())
                   .def("id", &Node::id)
                   .def("position", &Node::position)
                   .def("name", &Node::name)
                   .def("set_position", &Node::set_position)
                   .def("__tostring", &way_node_text),
               class_<Way, std::shared_ptr<Way>>("WayNodeWay")
                   .def(constructor<>())
                   .def("node", &Way::node)
                   .def("nodes_count", &Way::nodes_count)
                   .def("add_node", &Way::add_node)
                   .def("length", &Way::length)
                   .def("debug_draw", &Way::debug_draw),
               class_<Map, std::shared_ptr<Map>>("WayNodesMap")
                   .def(constructor<>())
                   .def("add_node", &Map::add_node)
                   .def("nodes_count", &Map::nodes_count)
                   .def("node", static_cast<NodePtr (Map::*)(unsigned) const>(&Map::node))
                   .def("node", static_cast<NodePtr (Map::*)(const std::string&) const>(&Map::node))
                   .def("get_link", &Map::get_link)
                   .def("links_count", &Map::links_count)
                   .def("link", &Map::link)
                   .def("unlink", &Map::unlink)
                   .def("occupy", &Map::occupy)
                   .def("free", &Map::free)
                   .def("is_occupied", &Map::is_occupied)
                   .def("find_way", &Map::find_way)
                   .def("debug_draw", &Map::debug_draw),
               class_<LuaGraphicsWrapper>("Graphics")
                   .def("set_color", &LuaGraphicsWrapper::set_color)
                   .def("draw_line", &LuaGraphicsWrapper::draw_line),
               object_script_class(), scene_object_script_classes(), scene_script_class(), script_object_classes(),
               renderable_script_classes(), game_script_class(),
               controller_class<RenderableSceneObject>("LuaObjectController"),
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
