// "Script", "GlobalScript" and "Renderable": the script objects Lua classes derive from, and the
// renderables they make.
#include "game/engine/scripting/EngineScriptClasses_local.h"

#include "game/engine/base/data/EngineConstants.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/Animation3dSceneObjectRenderable.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/scripting/LuaGraphicsWrapper.h"
#include "game/engine/scripting/LuaSceneMiniGameWrapper.h"
#include "game/engine/scripting/LuaSceneScriptWrapper.h"
#include "game/engine/scripting/LuaSceneWrapper.h"
#include "game/engine/scripting/LuaWayNodesMap.h"
#include "game/render/ContourImages.h"
#include "game/scripting/LuaControlWrapper.h"
#include "game/scripting/LuaIOStreamWrapper.h"
#include "game/scripting/LuaNamedProperties.h"
#include "game/scripting/LuaProperties.h"
#include "game/scripting/ScriptValueTypes.h"
#include "properties/popcap/PopCapPropertyHolder.h"

#include <luabind/std_shared_ptr_converter.hpp>

#include <algorithm>
#include <type_traits>

namespace tovak::popcap_game::kr_engine {

namespace {

// Scripts give and receive angles in degrees, the renderable keeps radians; "set_angle" and
// "angle" below convert with this one value, so that an angle reads back as it was set, up to
// rounding.
constexpr float pi = 3.1415927f;

using R = LuaRenderableWrapperBase;
using RPtr = std::shared_ptr<R>;
using ObjectPtr = std::shared_ptr<RenderableSceneObject>;

// The members every script object has, bound to the engine class C, on the script class `cls`.
template <class C, class Class>
Class script_members(Class cls)
{
    using namespace luabind;
    // The class is passed by value and returned with the members added, so that the caller can go
    // on chaining. Both "Script" and "GlobalScript" pass through here, so a member added here must
    // exist in both engine classes under the same name, or be chosen by type as the controller is.
    return cls.def(constructor<>())
        .def(
            "create_controller",
            +[](C& c, const ObjectPtr& object) {
                // The branch that does not apply is dropped at compile time, so each engine class
                // needs just the controller function it uses. An ordinary if would demand both
                // functions of both classes.
                if constexpr (std::is_same_v<C, LuaSceneScriptWrapper>)
                    return c.create_object_controller(object); // only an object of its scene
                else
                    return c.create_scene_controller(object); // one per scene
            })
        .def(
            "create_controller",
            +[](C& c, const RPtr& renderable) { return c.create_renderable_controller(renderable); })
        .def("add_renderable", &C::add_renderable)
        .def("add_renderable_create_default", &C::add_renderable_create_default)
        .def(
            "add_text_renderable", +[](C& c) { return c.add_text_renderable(); })
        .def(
            "add_button_renderable", +[](C& c, const std::string& path,
                                         const std::string& method) { return c.add_button_renderable(path, method); })
        .def(
            "add_primitive_renderable",
            +[](C& c, const std::string& method) { return c.add_primitive_renderable(method); })
        .def("listen_event", &C::listen_event)
        .def("listen_custom_event", &C::listen_custom_event)
        .def("failed", &C::failed);
}

// The built-ins of the callbacks every script object has, bound to the engine class C: they run
// when a Lua class leaves the name alone (the wrapper then calls no Lua function at all).
template <class C, class Class>
Class script_callbacks(Class cls)
{
    using P = const ScriptPosition&;
    // The parameter lists matter although the bodies are empty: luabind checks them when a Lua
    // class calls the built-in itself, so they have to match what the callback is given. The two
    // step callbacks must return something, and false is the answer of a script that did nothing.
    return cls
        .def(
            "on_create", +[](C&) {})
        .def(
            "on_attach", +[](C&) {})
        .def(
            "on_detach", +[](C&) {})
        .def(
            "on_update", +[](C&, float) {})
        .def(
            "on_mouse_move", +[](C&) {})
        .def(
            "on_lb_down", +[](C&) {})
        .def(
            "on_lb_up", +[](C&) {})
        .def(
            "on_touch_down", +[](C&, int, P) {})
        .def(
            "on_touch_move", +[](C&, int, P) {})
        .def(
            "on_touch_up", +[](C&, int, P) {})
        .def(
            "on_key_down", +[](C&, int) {})
        .def(
            "on_key_up", +[](C&, int) {})
        .def(
            "on_debug_draw", +[](C&, LuaGraphicsWrapper*) {})
        .def(
            "on_bot_step", +[](C&) { return false; })
        .def(
            "on_hint_step", +[](C&) { return false; })
        .def(
            "save", +[](C&, LuaIOStreamWrapper*) {})
        .def(
            "load", +[](C&, LuaIOStreamWrapper*) {})
        .def(
            "serialize", +[](C&, LuaIOStreamWrapper*) {}) // the built-in keeps nothing
        .def(
            "on_event", +[](C&, const std::string&) {})
        .def(
            "on_custom_event", +[](C&, const LuaNamedProperties&) {});
}

// Null for a renderable that draws something other than a picture, and for one with no drawable,
// since casting a null pointer gives null. The renderable's drawable owns the result, so do not
// keep it.
SceneObjectRenderable* picture(const R& r) { return dynamic_cast<SceneObjectRenderable*>(r.drawable().get()); }

// As an object's contour, except that an empty name builds one from the settings directly under
// the contours node (their defaults where it has none), kept under the empty name.
void set_contour(R& r, const std::string& name)
{
    SceneObjectRenderable* p = picture(r);
    // Asking again for the contour already in place returns early and spares building the image
    // anew. The empty name needs the extra test, because a picture without a contour can have an
    // empty name as well: the first call with "" goes on and builds one, the second finds it and
    // returns.
    if (!p || (p->contour_name() == name && (!name.empty() || p->has_contour())))
        return;
    // The old contour goes before anything can fail. If there is no image, or no outline comes out
    // of it, the picture is left without a contour instead of with one of the former name.
    p->clear_contour();
    if (!p->image())
        return;
    // The name "glow" reads its settings from "root/gui/contours/glow", the empty name from
    // "root/gui/contours".
    const std::string path = name.empty() ? std::string("root/gui/contours") : "root/gui/contours/" + name;
    popcap::PopCapPropertyHolder style(path, ids::common_property_manager_id);
    math::Point2<float> offset{0, 0};
    // The offset is filled in while the outline is made, and has to be stored together with it so
    // that the outline lies where it belongs around the picture. A null outline ends the call with
    // the contour cleared.
    if (std::shared_ptr<Sexy::Image> outline = create_contour_image(*p->image(), read_contour_settings(style), &offset))
        p->set_contour(name, outline, offset);
}

// Null for any renderable that does not draw a 3D animation. The functions below and the lambdas
// of "Renderable" test for this, so a script may call them on every renderable: setters then do
// nothing, and getters give zero, false or an empty value.
Animation3dSceneObjectRenderable* animation(const R& r)
{
    return dynamic_cast<Animation3dSceneObjectRenderable*>(r.drawable().get());
}

// Null in two cases: the renderable is of another kind, or it is of the right kind but holds no
// animation. The shared pointer keeps the animation alive while the caller works with it.
std::shared_ptr<popcap::a3d::Animation> animation_of(const R& r)
{
    Animation3dSceneObjectRenderable* a = animation(r);
    return a ? a->animation() : nullptr;
}

void set_animation_time(R& r, float t)
{
    // The time is kept by the renderable, not by the animation, so the loaded animation is not
    // needed here.
    if (auto* a = animation(r))
        a->set_time(t);
}

float animation_play_time(const R& r)
{
    const auto a = animation_of(r);
    // Zero also stands for a missing animation; a script that must tell the two apart asks
    // "is_animation".
    return a ? a->length() : 0.0f;
}

unsigned animation_points_count(const R& r)
{
    const auto a = animation_of(r);
    // The count is also the last index animation_point_name() accepts, so a script runs from 1 up
    // to and including it.
    return a ? static_cast<unsigned>(a->named_nodes.size()) : 0u;
}

// Counted from 1; empty for 0, beyond the count or without an animation.
std::string animation_point_name(const R& r, unsigned index)
{
    const auto a = animation_of(r);
    // Zero has to be caught here, because the index is unsigned and taking 1 from it below would
    // wrap to a huge step. With three nodes, 1 to 3 give names and 4 gives an empty string.
    if (!a || index == 0 || index > a->named_nodes.size())
        return {};
    // Index 1 is the first entry, hence the step of one less. The order is that of the container
    // and not one the script can choose, so names are better kept than indexes.
    return std::next(a->named_nodes.begin(), index - 1)->first;
}

ScriptPosition animation_point(const R& r, const std::string& name)
{
    // Both parts are needed: the animation knows the nodes, and the renderable knows the time at
    // which to place them.
    Animation3dSceneObjectRenderable* a = animation(r);
    const auto animation = a ? a->animation() : nullptr;
    if (!animation)
        return ScriptPosition(0, 0);
    // Preset to zero, so that the script gets the origin, not a stray value, should the lookup
    // leave them untouched.
    float x = 0, y = 0;
    animation->node_position(name, a->current_time(), x, y);
    return ScriptPosition(x, y);
}

// The translation of the first animation object of the name, at the animation's time now.
ScriptPosition animation_object_position(const R& r, const std::string& name)
{
    Animation3dSceneObjectRenderable* a = animation(r);
    const auto animation = a ? a->animation() : nullptr;
    std::vector<std::shared_ptr<popcap::a3d::Object>> found;
    if (animation)
        animation->objects_with_tag(name, found);
    // No animation, an unknown name and an empty first entry all give the origin. The script
    // cannot tell this from an object that really stands at 0, 0.
    if (found.empty() || !found.front())
        return ScriptPosition(0, 0);
    auto& track = found.front()->transformation;
    // The track runs on a time of its own, so the renderable's time is converted first; passing it
    // on directly could read the wrong moment of the track.
    const auto m = track.matrix_at(track.local_time(a->current_time()));
    // The fourth row of the matrix holds the translation. Its first two values are x and y, and
    // the depth is left out, as a script position has just two parts.
    return ScriptPosition(m.m[3][0], m.m[3][1]);
}

// Only renderables over a resource of their owner take another picture.
void apply_image(R& r, const ScriptPosition& point, const std::string& image)
{
    // On any other kind of renderable the call is ignored without an error.
    if (auto* own = dynamic_cast<LuaRenderableWrapper*>(&r))
        own->apply_image(point, image);
}

// The built-ins of the mini-game's callbacks, which run when a Lua class leaves them alone.
bool default_update_complete(LuaSceneMiniGameWrapper&, float) { return true; }
// Empty, so a mini-game that does not define "on_complete" simply finishes without a reaction of
// its own.
void default_complete(LuaSceneMiniGameWrapper&) {}
// Unless the Lua class decides for itself, a mini-game can be completed as long as it is active.
bool default_can_complete(LuaSceneMiniGameWrapper& m) { return m.active(); }

} // namespace

// The callbacks of "MiniGame" are given with two functions each: the wrapper's method, which a
// call from the engine goes through, and the default that runs without a Lua override. "MiniGame"
// and "GlobalScript" name "Script" as their base, so luabind must know that class too, and its own
// names are found through it. The "param_1" to "param_3" names count from 1, the engine's
// parameters from 0. The second "add_renderable" of "GlobalScript" adds an overload beside the
// common one, and the arguments decide between them.
luabind::scope script_object_classes()
{
    using namespace luabind;
    using S = LuaSceneScriptWrapper;
    using M = LuaSceneMiniGameWrapper;
    using G = LuaGameScriptWrapper;
    using B = LuaScriptWrapperBase;
    // "Script" stands for the base of every script object; a Lua class derived from it is backed
    // by a scene script. Its names bound to the scene script fail on a game script with the
    // binding's no-matching-overload error, while "MiniGame" (a scene script) takes them all.
    return script_callbacks<S>(script_members<S>(class_<B, S>("Script")))
               .def(
                   "on_button", +[](S&, const std::string&) {})
               .def(
                   "on_use_inventory_item", +[](S&, const std::string&, const std::string&) {})
               .def("scene", &S::scene)
               .def(
                   "game",
                   +[](const S& s) -> LuaGameWrapper* {
                       // Two things can be missing: the script may have no scene yet, and the
                       // owner of the scene may not be a game of this kind. The cast covers the
                       // second, as well as a scene without an owner.
                       auto* game =
                           s.engine_scene() ? dynamic_cast<KestrelRoadGame*>(s.engine_scene()->owner()) : nullptr;
                       // A null pointer reaches Lua as nil, so a script can test the result. The
                       // wrapper belongs to the game and Lua does not take it over, so a script
                       // should ask for it again instead of storing it beyond the game's life.
                       return game ? &game->script_wrapper() : nullptr;
                   })
               .def(
                   "param_1", +[](const S& s) { return s.param(0); })
               .def(
                   "param_2", +[](const S& s) { return s.param(1); })
               .def(
                   "param_3", +[](const S& s) { return s.param(2); })
               .def("add_game_renderable", &S::add_game_renderable)
               .def("add_game_renderable_create_default", &S::add_game_renderable_create_default)
               .def(
                   "name", +[](const S& s) { return s.name(); })
               .def("remove", &S::remove)
               .def("capture_object", &S::capture_object)
               .def("release_capture", &S::release_capture)
               .def("begin_rotate", &S::begin_rotate)
               .def("end_rotate", &S::end_rotate)
               .def("set_angle_target", &S::set_angle_target)
               .def("reset_angle_target", &S::reset_angle_target)
               .def("have_angle_target", &S::have_angle_target)
               .def("properties", &S::properties)
               .def(
                   "properties", +[](S& s) { return s.properties(); })
               .def("global_properties", &S::global_properties)
               .def("create_way_map", &S::create_way_map)
               .def("begin_edit_way_map", &S::begin_edit_way_map)
               .def("end_edit_way_map", &S::end_edit_way_map)
               .def("way_map_editing", &S::way_map_editing)
               .def(
                   "way_map_editing_name", +[](const S& s) { return s.way_map_editing_name(); })
               .def(
                   "begin_profile_block", +[](S&, const std::string&) {})
               .def(
                   "end_profile_block", +[](S&, const std::string&) {}),
           class_<M, bases<B>>("MiniGame")
               .def(constructor<>())
               .def("on_update_complete", &M::on_update_complete, &default_update_complete)
               .def("on_complete", &M::on_complete, &default_complete)
               .def("can_complete", &M::can_complete, &default_can_complete)
               .def("complete", &M::complete)
               .def("is_complete", &M::is_complete)
               .def("check_enter_skip", &M::check_enter_skip),
           script_callbacks<G>(script_members<G>(class_<G, bases<B>>("GlobalScript")))
               .def(
                   "game",
                   +[](const G& g) -> LuaGameWrapper* { return g.game() ? &g.game()->script_wrapper() : nullptr; })
               .def("name", &G::name)
               .def("remove", &G::remove)
               .def("capture_object", &G::capture_object)
               .def("release_capture", &G::release_capture)
               .def("add_renderable", &G::add_control_renderable)
               .def(
                   "add_spots_panel_renderable",
                   +[](G& g, const std::string& name) { return g.add_spots_panel_renderable(name); })
               .def("properties", &G::properties)
               .def(
                   "properties", +[](G& g) { return g.properties(); })
               .def("global_properties", &G::global_properties);
}

// Functions that take the renderable as their first parameter are bound here just like methods,
// which lets animation and contour calls sit on the common class without being part of it. In
// "set_angle", 90 degrees become 90 / 180 * pi, about 1.5708, and "angle" turns that back.
luabind::scope renderable_script_class()
{
    using namespace luabind;
    using P = const ScriptPosition&;
    // Held by shared pointer, so a renderable stored in a Lua variable keeps its wrapper alive.
    // "set_above_interface" takes either a boolean or a number; a negative sub-layer is raised to
    // 0 before the cast, because -1 as an unsigned value would become 4294967295.
    return class_<R, RPtr>("Renderable")
        .def("set_position", &R::set_position)
        .def("position", &R::position_f)
        .def("set_alpha", &R::set_alpha)
        .def("alpha", &R::alpha)
        .def("set_scale", &R::set_scale)
        .def("scale", &R::scale)
        .def(
            "show", +[](R& r) { r.show(0); })
        .def(
            "show", +[](R& r, float duration) { r.show(duration); })
        .def(
            "hide", +[](R& r) { r.hide(0); })
        .def(
            "hide", +[](R& r, float duration) { r.hide(duration); })
        .def("visible", &R::visible)
        .def(
            "set_color",
            +[](R& r, int red, int green, int blue) {
                // Three values mean an opaque colour, so this form also resets an alpha that an
                // earlier call with four values had set.
                r.set_color({red, green, blue, 255});
            })
        .def(
            "set_color",
            +[](R& r, int red, int green, int blue, int alpha) {
                r.set_color({red, green, blue, alpha});
            })
        .def(
            "set_color", +[](R& r, const LuaColor& color) { r.set_color(color); })
        .def("color", &R::color)
        .def(
            "set_position", +[](R& r, float x, float y) { r.set_position(ScriptPosition(x, y)); })
        .def("showing", &R::showing)
        .def("hiding", &R::hiding)
        .def("set_above_interface", static_cast<void (R::*)(bool)>(&R::set_above_interface))
        .def(
            "set_above_interface",
            +[](R& r, int sub_layer) { r.set_above_interface(static_cast<unsigned>(std::max(sub_layer, 0))); })
        .def("set_on_top", &R::set_on_top)
        .def("attach_to_interface", &R::attach_to_interface)
        .def("set_deep_level", &R::set_deep_level)
        .def("deep_level", &R::deep_level)
        .def("dimensions", &R::dimensions)
        .def("rotation_center", &R::rotation_center)
        .def("inside", &R::inside)
        .def(
            "set_angle", +[](R& r, float degrees, P centre) { r.set_rotation(degrees / 180 * pi, centre); })
        .def(
            "angle", +[](const R& r) { return r.angle() / pi * 180; })
        .def(
            "set_draw_mode", +[](R& r, const std::string& name) { r.set_draw_mode(renderable_draw_mode(name)); })
        .def("draw_mode", &R::draw_mode)
        .def(
            "set_colorop", +[](R& r, const std::string& name) { r.set_color_op(renderable_color_operation(name)); })
        .def("colorop", &R::color_operation)
        .def(
            "set_alphaop", +[](R& r, const std::string& name) { r.set_alpha_op(renderable_alpha_operation(name)); })
        .def("alphaop", &R::alpha_operation)
        .def(
            "time", +[](const R& r) { return animation(r) ? animation(r)->current_time() : 0.0f; })
        .def(
            "animation_time", +[](const R& r) { return animation(r) ? animation(r)->current_time() : 0.0f; })
        .def("set_time", &set_animation_time)
        .def("set_animation_time", &set_animation_time)
        .def("play_time", &animation_play_time)
        .def("animation_play_time", &animation_play_time)
        .def(
            "set_play_k",
            +[](R& r, float k) {
                // The factor goes to the renderable that plays the animation, so another
                // renderable keeps its own speed.
                if (auto* a = animation(r))
                    a->set_speed(k);
            })
        .def(
            "is_animation", +[](const R& r) { return animation_of(r) != nullptr; })
        .def("animation_points_count", &animation_points_count)
        .def("animation_point_name", &animation_point_name)
        .def("animation_point", &animation_point)
        .def("animation_object_position", &animation_object_position)
        .def("apply_image", &apply_image)
        .def("set_animation_texture", &set_animation_texture)
        .def(
            "pause",
            +[](R& r) {
                // Sets the same state as "pause_animation" with true. It is a yes or no and not a
                // count, so one "resume" ends the pause however many times it was asked for.
                if (auto* a = animation(r))
                    a->set_paused(true);
            })
        .def(
            "resume",
            +[](R& r) {
                if (auto* a = animation(r))
                    a->set_paused(false);
            })
        .def(
            "pause_animation",
            +[](R& r, bool pause) {
                // One call for both directions, handy when the script already has the wanted state
                // in a variable; "animation_paused" reads back the state whichever of the three
                // calls set it.
                if (auto* a = animation(r))
                    a->set_paused(pause);
            })
        .def(
            "animation_paused", +[](const R& r) { return animation(r) && animation(r)->paused(); })
        .def("set_contour", &set_contour)
        .def(
            "contour_exist", +[](const R& r) { return picture(r) && !picture(r)->contour_name().empty(); })
        .def("remove", &R::remove)
        .def("exist", &R::exist);
}

} // namespace tovak::popcap_game::kr_engine
