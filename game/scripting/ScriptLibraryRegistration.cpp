/*
 * Publishes the interpolators, named properties, matching, the control wrapper and the plane
 * geometry to Lua through luabind. A shared template begins each interpolator's binding with the
 * clock members they have in common; the registration function chains on what is particular to
 * each and enters everything in one statement. The bindings live in the lua_State passed in, so a
 * newly made state needs its own registration.
 */
#include "game/scripting/LuaControlWrapper.h"
#include "game/scripting/LuaInterpolators.h"
#include "game/scripting/LuaMatching.h"
#include "game/scripting/LuaNamedProperties.h"
#include "game/scripting/ScriptGeometry.h"
#include "game/scripting/ScriptLibraryRegistration_local.h"

#include <luabind/luabind.hpp>

namespace tovak::popcap_game {

namespace {

// Returns the binding unfinished, so the caller can go on chaining .def for its own type; nothing
// reaches Lua until the result stands in a module's brackets. A type lacking one of these methods
// does not compile.
template <class I>
luabind::class_<I> clock_members(const char* name)
{
    // The empty constructor lets a script write CubicInterpolator() and add its points afterwards.
    return luabind::class_<I>(name)
        .def(luabind::constructor<>())
        .def("update", &I::update)
        .def("set_time", &I::set_time)
        .def("set_loop", &I::set_loop)
        .def("time", &I::time)
        .def("total_time", &I::total_time);
}

} // namespace

// Needs luabind::open to have run on L, as create_script_state does. Constructors bound here get
// their guard at the next load_script_file or run_script_text, which both go through the
// registered classes first.
void register_script_library_classes(lua_State* L)
{
    using namespace luabind;
    using C2 = LuaCubicInterpolator;
    using C3 = LuaCubicInterpolator3;
    using CF = LuaCubicInterpolatorF;
    using LF = LuaLinearInterpolatorF;
    using NP = LuaNamedProperties;
    using CW = LuaControlWrapper;
    // Without a module name everything becomes a global: a script calls length(a, b) directly, and
    // assigning to that name replaces the function. The inner parentheses keep the commas as
    // luabind's joining operator. Where a name such as point is bound twice, the cast picks the
    // const overload without parameters, and luabind chooses by the arguments of the script's
    // call. Control has no constructor, so scripts can only use instances handed to them.
    // circle_intersection has no out-value policy: the script passes two positions, which are
    // changed in place.
    module(L)[(clock_members<C3>("CubicInterpolator3")
                   .def("add_point", &C3::add_point)
                   .def("set_x_ra", &C3::set_x_ra)
                   .def("set_x_rb", &C3::set_x_rb)
                   .def("set_y_ra", &C3::set_y_ra)
                   .def("set_y_rb", &C3::set_y_rb)
                   .def("set_z_ra", &C3::set_z_ra)
                   .def("set_z_rb", &C3::set_z_rb)
                   .def("points_count", &C3::points_count)
                   .def("added_point", &C3::added_point)
                   .def("added_time", &C3::added_time)
                   .def("point", static_cast<ScriptPoint3 (C3::*)() const>(&C3::point))
                   .def("point", &C3::point_at),
               clock_members<C2>("CubicInterpolator")
                   .def("add_point", &C2::add_point)
                   .def("set_x_ra", &C2::set_x_ra)
                   .def("set_x_rb", &C2::set_x_rb)
                   .def("set_y_ra", &C2::set_y_ra)
                   .def("set_y_rb", &C2::set_y_rb)
                   .def("points_count", &C2::points_count)
                   .def("added_point", &C2::added_point)
                   .def("added_time", &C2::added_time)
                   .def("point", static_cast<ScriptPosition (C2::*)() const>(&C2::point))
                   .def("point", &C2::point_at),
               clock_members<CF>("CubicInterpolatorF")
                   .def("add_key", &CF::add_key)
                   .def("set_ra", &CF::set_ra)
                   .def("set_rb", &CF::set_rb)
                   .def("value", static_cast<float (CF::*)() const>(&CF::value))
                   .def("value", &CF::value_at),
               clock_members<LF>("LinearInterpolatorF")
                   .def("add_key", &LF::add_key)
                   .def("value", static_cast<float (LF::*)() const>(&LF::value))
                   .def("value", &LF::value_at),
               class_<NP>("NamedProperties")
                   .def(constructor<>())
                   .def(constructor<const std::string&>())
                   .def("name", &NP::name)
                   .def("string", &NP::string)
                   .def("number", &NP::number)
                   .def("boolean", &NP::boolean)
                   .def("set_value", &NP::set_value),
               class_<LuaMatching>("Matching").def(constructor<>()).def("match", &LuaMatching::match),
               class_<CW>("Control")
                   .def("enable", &CW::enable)
                   .def("disable", &CW::disable)
                   .def("show", &CW::show)
                   .def("hide", &CW::hide)
                   .def("set_position", &CW::set_position)
                   .def("absolute_position", &CW::absolute_position)
                   .def("position", &CW::position)
                   .def("dimensions", &CW::dimensions)
                   .def("visible", &CW::visible)
                   .def("valid", &CW::valid),
               def("dot", &dot), def("circle_intersection", &circle_intersection),
               def("line_intersection", &line_intersection), def("segment_is_intersect", &segment_is_intersect),
               def("line_is_intersect", &line_is_intersect), def("segment_nearest_point", &segment_nearest_point),
               def("line_nearest_point", &line_nearest_point), def("rotate_point", &rotate_point), def("angle", &angle),
               def("length", &length))];
}

} // namespace tovak::popcap_game
