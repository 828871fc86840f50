// "Object": the renderable scene object itself, as scripts hold it.
#include "game/engine/scripting/EngineScriptClasses_local.h"

#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/LuaRenderableSceneObject.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/objects/TextSceneObject.h"
#include "game/engine/scripting/LuaObjectMembers.h"
#include "game/engine/scripting/LuaRenderableWrapperBase.h"
#include "game/engine/scripting/ScriptActionCalls.h"
#include "game/scripting/LuaMatching.h"
#include "game/scripting/ScriptValueTypes.h"

#include <luabind/std_shared_ptr_converter.hpp>

namespace tovak::popcap_game::kr_engine {

namespace {

using O = RenderableSceneObject;
using P = const ScriptPosition&;
namespace m = object_members;

void set_position(O& o, P p) { o.set_position(p); }
// The flag can only switch saving on. With false the position still changes and an earlier
// saveable mark stays as it was, so set_position(p, false) after set_position_saveable() does not
// undo the mark. The alpha, scale, angle and deep level forms below follow the same rule.
void set_position_flagged(O& o, P p, bool saveable)
{
    o.set_position(p);
    if (saveable)
        o.set_position_saveable(true);
}
// Lets a script pass two plain numbers: set_position(10, 20) builds ScriptPosition(10, 20) and
// then goes the same way as the form that takes a point.
void set_position_xy(O& o, float x, float y) { o.set_position(ScriptPosition(x, y)); }
// Three numbers always mean alpha 255: set_color(255, 0, 0) hands over 255, 0, 0, 255. A script
// that wants another alpha in the colour has to use the form with four numbers.
void set_rgb(O& o, int r, int g, int b) { o.set_color(Sexy::Color(r, g, b, 255)); }
void set_rgba(O& o, int r, int g, int b, int a) { o.set_color(Sexy::Color(r, g, b, a)); }
void set_alpha_flagged(O& o, float v, bool saveable)
{
    o.set_alpha(v);
    // The mark is a separate call on the object, made after the value is set. Passing false must
    // not turn into set_alpha_saveable(false), or a plain change of alpha would cancel a mark made
    // earlier.
    if (saveable)
        o.set_alpha_saveable(true);
}
void set_scale_flagged(O& o, float v, bool saveable)
{
    o.set_scale(v);
    if (saveable)
        o.set_scale_saveable(true);
}
// The flag comes fourth, after the centre, so a script can't give an angle and a flag without a
// centre. For that it calls set_angle(degrees) and then set_angle_saveable().
void set_angle_flagged(O& o, float degrees, P centre, bool saveable)
{
    // Goes through the shared member helper and not straight to the object, so that the flagged
    // form turns the object just as the unflagged form with a centre does.
    m::set_angle(o, degrees, centre);
    if (saveable)
        o.set_angle_saveable(true);
}
void set_deep_level_flagged(O& o, int level, bool saveable)
{
    o.set_deep_level(level);
    if (saveable)
        o.set_deep_level_saveable(true);
}
// Returns by value, so the script gets a position of its own and has to call set_position to move
// the object.
ScriptPosition position(const O& o) { return o.position_f(); }
ScriptDimensions dimensions(const O& o) { return o.dimensions(); }
// The explicit casts are there for the braces: brace initialisation refuses a narrowing
// conversion, which turning an int variable into a float would be.
ScriptPosition hint_offset(const O& o) { return {float(o.hint_offset().x()), float(o.hint_offset().y())}; }
// Bound twice, as "name" and as "__tostring", so Lua's tostring(object) gives the object's name. A
// change to this text shows in both.
std::string name(const O& o) { return o.name(); }
std::string state(const O& o) { return o.state_name().str(); }
ScriptPosition rotation_center(const O& o) { return o.rotation_center(); }

// TextSceneObject::set_text_key is overloaded, so its bare address would be ambiguous in def. This
// function and the next each fix one signature for luabind to bind.
void set_text_key(TextSceneObject& o, const std::string& key) { o.set_text_key(key); }
// A nil matching is no matching.
void set_text_key_matching(TextSceneObject& o, const std::string& key, const LuaMatching* matching)
{
    // luabind turns a Lua nil into a null pointer, so the pointer is tested before
    // matching->table() is reached. set_text_key("key", nil) thus ends in the same call as
    // set_text_key("key").
    if (matching)
        o.set_text_key(key, matching->table());
    else
        o.set_text_key(key);
}

} // namespace

// Describes the "Object" class for luabind; nothing is registered until the returned scope is
// placed in a luabind module. Where one name is bound several times, luabind picks the overload by
// the number and types of the arguments, so a new overload needs a signature that differs from
// those already under that name. Objects are held by shared_ptr, so a script that holds such a
// pointer keeps the object alive.
luabind::scope object_script_class()
{
    using namespace luabind;
    // The whole class_ chain is the argument of def_object_action_calls, and what that call
    // returns is the result. "__eq" compares addresses: two pointers to one object are equal,
    // while two objects that share a name are not. A unary plus turns a lambda into a plain
    // function pointer, from which luabind reads the signature, and the static_casts pick one
    // overload of m::set_angle each.
    return def_object_action_calls(
        class_<O, std::shared_ptr<O>>("Object")
            .def(
                "__eq", +[](const O& a, const O& b) { return &a == &b; })
            .def("pixel", &m::pixel)
            .def("apply_image", &m::apply_image)
            .def("apply_alpha", &m::apply_alpha)
            .def("screen_to_scene", &m::screen_to_scene)
            .def("scene_to_screen", &m::scene_to_screen)
            .def("set_position", &set_position)
            .def("set_position", &set_position_flagged)
            .def("set_position", &set_position_xy)
            .def(
                "set_position_saveable", +[](O& o) { o.set_position_saveable(true); })
            .def("set_draw_mode", &m::set_draw_mode)
            .def(
                "set_draw_mode_saveable", +[](O& o) { o.set_draw_mode_saveable(true); })
            .def("set_color", &m::set_color)
            .def("set_color", &set_rgb)
            .def("set_color", &set_rgba)
            .def(
                "set_color_saveable", +[](O& o) { o.set_color_saveable(true); })
            .def(
                "set_alpha", +[](O& o, float v) { o.set_alpha(v); })
            .def("set_alpha", &set_alpha_flagged)
            .def(
                "set_alpha_saveable", +[](O& o) { o.set_alpha_saveable(true); })
            .def(
                "set_scale", +[](O& o, float v) { o.set_scale(v); })
            .def("set_scale", &set_scale_flagged)
            .def(
                "set_scale_saveable", +[](O& o) { o.set_scale_saveable(true); })
            .def("set_angle", static_cast<void (*)(O&, float)>(&m::set_angle))
            .def("set_angle", static_cast<void (*)(O&, float, const m::Point&)>(&m::set_angle))
            .def("set_angle", &set_angle_flagged)
            .def(
                "set_angle_saveable", +[](O& o) { o.set_angle_saveable(true); })
            .def(
                "set_deep_level", +[](O& o, int level) { o.set_deep_level(level); })
            .def("set_deep_level", &set_deep_level_flagged)
            .def(
                "set_deep_level_saveable", +[](O& o) { o.set_deep_level_saveable(true); })
            .def(
                "set_animation_time", +[](O& o, float t) { o.set_animation_time(t); })
            .def(
                "set_play_k", +[](O& o, float k) { o.set_play_k(k); })
            .def("play_k", &O::play_k)
            .def("animation_paused", &O::animation_paused)
            .def("prepare_new_rotation_center", &m::prepare_new_rotation_center)
            .def("remove", &m::remove)
            .def("name", &name)
            .def("__tostring", &name)
            .def("state", &state)
            .def(
                "visible", +[](const O& o) { return o.is_visible(); })
            .def("position", &position)
            .def("dimensions", &dimensions)
            .def("hint_offset", &hint_offset)
            .def("color", &m::color)
            .def("alpha", &O::alpha)
            .def("scale", &O::scale)
            .def("angle", &m::angle)
            .def("rotation_center", &rotation_center)
            .def("deep_level", &O::deep_level)
            .def("draw_mode", &m::draw_mode)
            .def("cursor", &m::cursor)
            .def("safe_position", &m::safe_position)
            .def("safe_dimensions", &m::safe_dimensions)
            .def("bounding_box", &m::bounding_box)
            .def("showing", &m::showing)
            .def("hiding", &m::hiding)
            .def("is_dropping", &m::is_dropping)
            .def("inside", &m::inside)
            .def("inside_scene", &m::inside_scene)
            .def("is_crossing", &m::is_crossing)
            .def("is_crossing_accurate", &m::is_crossing_accurate)
            .def(
                "is_crossing",
                +[](O& o, const LuaRenderableWrapperBase& r) { return m::is_crossing_renderable(o, r, false); })
            .def(
                "is_crossing_accurate",
                +[](O& o, const LuaRenderableWrapperBase& r) { return m::is_crossing_renderable(o, r, true); })
            .def("is_container", &m::is_container)
            .def("container_can_open", &m::container_can_open)
            .def(
                "container_for_item", +[](const O& o) { return std::static_pointer_cast<O>(m::container_for_item(o)); })
            .def("visible_in_container", &m::visible_in_container)
            .def("is_button", &m::is_button)
            .def("button_enable", &m::button_enable)
            .def("button_state_position", &m::button_state_position)
            .def(
                "show_shadow", +[](O& o) { m::show_shadow(o, true); })
            .def(
                "hide_shadow", +[](O& o) { m::show_shadow(o, false); })
            .def("set_shadow_alpha", &m::set_shadow_alpha)
            .def("shadow_alpha", &m::shadow_alpha)
            .def("shadow_exist", &m::shadow_exist)
            .def("contour_exist", &m::contour_exist)
            .def("set_contour", &m::set_contour)
            .def("is_animation", &m::is_animation)
            .def("animation_time", &m::animation_time)
            .def("animation_play_time", &m::animation_play_time)
            .def("animation_points_count", &m::animation_points_count)
            .def("animation_point_name", &m::animation_point_name)
            .def("animation_point", &m::animation_point)
            .def("set_animation_texture", &m::set_animation_texture));
}

// Each class here names O as its luabind base, so its objects also answer the methods of "Object".
// luabind looks the base up when a derived class is registered, so "Object" has to be registered
// before these.
luabind::scope scene_object_script_classes()
{
    using namespace luabind;
    using T = TextSceneObject;
    // The commas join the three class_ values into one scope, so they are registered together and
    // in this order. The script method is called "exist" while the C++ member is exists; scripts
    // depend on the string, so renaming the member must leave it alone.
    return class_<T, bases<O>, std::shared_ptr<T>>("TextSceneObject")
               .def("set_text_key", &set_text_key)
               .def("set_text_key", &set_text_key_matching),
           class_<LuaObject, bases<O>, std::shared_ptr<LuaObject>>("LuaObject").def("exist", &LuaObject::exists),
           class_<LuaMaterialObject, bases<O>, std::shared_ptr<LuaMaterialObject>>("LuaMaterialObject")
               .def("exist", &LuaMaterialObject::exists);
}

} // namespace tovak::popcap_game::kr_engine
