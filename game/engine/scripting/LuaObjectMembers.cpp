/*
 * Gives scripts one set of functions that take any scene object, whatever its concrete kind. A
 * function finds the kind of object, renderable or scene it needs by dynamic_cast and, when the
 * cast fails, ignores the call or answers with a neutral value such as false, an empty string or
 * the plain position. Angles are degrees on the script's side and radians in the objects. The
 * functions that paint on a picture first give the object its own copy, so the picture shared
 * through the resources keeps its pixels.
 */
#include "game/engine/scripting/LuaObjectMembers.h"

#include "game/engine/base/data/EngineConstants.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/Animation3dSceneObjectRenderable.h"
#include "game/engine/objects/ButtonSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/ObjectScene.h"
#include "game/engine/objects/ObjectSceneHooks.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/scripting/LuaRenderableWrapperBase.h"
#include "game/engine/support/ShowHideObjectManager.h"
#include "game/engine/util/Lookups.h"
#include "game/render/ContourImages.h"
#include "game/render/ImagePixels.h"
#include "media/ExtendedMemoryImage.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"

#include "animation/Model.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "sexy/Image.h"

#include "tovak/Math.h"

#include <cmath>
#include <iterator>

namespace tovak::popcap_game::kr_engine::object_members {

namespace {

constexpr float pi = 3.1415927f;
const std::string contours_path = "root/gui/contours/";

// Half away from zero; beyond the integer range the nearest end, NaN 0.
math::Point2<int> rounded(const Point& p)
{
    return {math::saturate_to_int(std::round(double(p.x()))), math::saturate_to_int(std::round(double(p.y())))};
}

// Null for an object without a renderable or with one of another kind, so callers test it. The raw
// pointer is only borrowed: it is good while the object keeps that renderable.
SceneObjectRenderable* picture(const RenderableSceneObject& o)
{
    return dynamic_cast<SceneObjectRenderable*>(o.renderable().get());
}

Animation3dSceneObjectRenderable* animated(const RenderableSceneObject& o)
{
    return dynamic_cast<Animation3dSceneObjectRenderable*>(o.renderable().get());
}

// Null in two cases: the renderable is of another kind, or it is animated but has no animation
// now.
std::shared_ptr<popcap::a3d::Animation> animation_of(const RenderableSceneObject& o)
{
    Animation3dSceneObjectRenderable* a = animated(o);
    return a ? a->animation() : nullptr;
}

// Turns v about the origin by radians: (1, 0) by a quarter turn gives (0, 1), which looks
// clockwise where y grows downwards.
Point rotated(const Point& v, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return {v.x() * c - v.y() * s, v.x() * s + v.y() * c};
}

} // namespace

void set_draw_mode(RenderableSceneObject& o, const std::string& name)
{
    // The comparison is exact and any other name, "Add" included, falls back to 0. The numbers
    // have to match those in draw_mode below, which turns them back into names.
    o.set_draw_mode(name == "add" ? 1 : name == "mul" ? 2 : 0);
}

std::string draw_mode(const RenderableSceneObject& o)
{
    switch (o.draw_mode()) {
    case 0: return "normal";
    case 1: return "add";
    case 2: return "mul";
    default: return "unknown";
    }
}

void set_color(RenderableSceneObject& o, const LuaColor& c)
{
    o.set_color(Sexy::Color(c.red(), c.green(), c.blue(), c.alpha()));
}

LuaColor color(const RenderableSceneObject& o)
{
    const Sexy::Color& c = o.color();
    return LuaColor(c.mRed, c.mGreen, c.mBlue, c.mAlpha);
}

// Degrees become radians: 90 / 180 * pi is about 1.5708. This form passes no centre; the overload
// below does.
void set_angle(RenderableSceneObject& o, float degrees) { o.set_angle(degrees / 180 * pi); }

void set_angle(RenderableSceneObject& o, float degrees, const Point& centre)
{
    o.set_angle(degrees / 180 * pi, centre);
}

float angle(const RenderableSceneObject& o) { return o.angle() / pi * 180; }

// Moves the rotation centre to n without the turned object jumping on the screen. The position is
// the unturned corner and centres are offsets from it, so a new centre alone would shift the
// picture; the position is changed to make up for that. With position (0, 0), centre (0, 0), a
// quarter turn and n = (10, 0), the new position is (-10, 10).
void prepare_new_rotation_center(RenderableSceneObject& o, const Point& n)
{
    const Point p = o.position_f(), c = o.rotation_center();
    const float theta = o.angle();
    // Here a is the old centre and b the new one, both in the scene and before turning.
    const Point a(p.x() + c.x(), p.y() + c.y()), b(p.x() + n.x(), p.y() + n.y());
    const Point pa = rotated({p.x() - a.x(), p.y() - a.y()}, theta);
    const Point ba = rotated({b.x() - a.x(), b.y() - a.y()}, theta);
    // Where the corner and the new centre are seen now, after the turn about a: (0, 0) and (0, 10)
    // in the example. These two places must not change.
    const Point p2(a.x() + pa.x(), a.y() + pa.y()), b2(a.x() + ba.x(), a.y() + ba.y());
    // Undoing the turn about b2 gives the unturned corner relative to it, (-10, 0) in the example;
    // added to b2 it is the new position. The angle stays the same, only its centre changes.
    const Point back = rotated({p2.x() - b2.x(), p2.y() - b2.y()}, -theta);
    o.set_position(Point(b2.x() + back.x(), b2.y() + back.y()));
    o.set_angle(theta, n);
}

void remove(RenderableSceneObject& o)
{
    // An object that belongs to no scene is left alone.
    if (logic::BaseScene* scene = o.owner())
        scene->remove_object(&o);
}

std::string cursor(const RenderableSceneObject& o)
{
    const auto* m = dynamic_cast<const MaterialSceneObject*>(&o);
    return m ? m->cursor_name().str() : std::string();
}

Point safe_position(RenderableSceneObject& o)
{
    auto* m = dynamic_cast<MaterialSceneObject*>(&o);
    const Point p = o.position_f();
    // With an input mask the area starts at the mask's offset: an object at (100, 50) with offset
    // (5, -3) gives (105, 47). safe_dimensions makes the same choice, so the two together describe
    // one rectangle.
    if (!m || !m->input_mask())
        return p;
    const math::Vector2<int>& offset = m->input_offset();
    return {p.x() + float(offset.x()), p.y() + float(offset.y())};
}

math::Dimensions2<int> safe_dimensions(RenderableSceneObject& o)
{
    auto* m = dynamic_cast<MaterialSceneObject*>(&o);
    if (m && m->input_mask())
        return {m->input_mask()->mWidth, m->input_mask()->mHeight};
    return o.dimensions();
}

LuaRectangle bounding_box(RenderableSceneObject& o)
{
    const Point p = o.position_f();
    const float s = o.scale();
    if (Animation3dSceneObjectRenderable* a = animated(o))
        if (const std::shared_ptr<popcap::a3d::Animation> animation = a->animation()) {
            // The box is that of the animation's current moment, so it can change from frame to
            // frame. Bounds from -20 to 30 across, with the object at x 100, give a left edge of
            // 80 and a width of 50.
            const auto box = animation->bounds_at(a->current_time());
            return {p.x() + box.left, p.y() + box.top, box.right - box.left, box.bottom - box.top};
        }
    // The renderable's size wins over the object's own when there is one. The scale stretches the
    // size but not the corner: 40 by 20 at scale 1.5 gives 60 by 30 from the same position.
    math::Dimensions2<int> d = o.dimensions();
    if (o.renderable())
        d = o.renderable()->dimensions();
    return {p.x(), p.y(), float(d.width()) * s, float(d.height()) * s};
}

bool showing(const RenderableSceneObject& o)
{
    ObjectScene* scene = object_scene(o);
    ShowHideObjectManager* manager = scene ? scene->show_hide_manager() : nullptr;
    return manager && manager->is_fading_in(&o);
}

bool hiding(const RenderableSceneObject& o)
{
    ObjectScene* scene = object_scene(o);
    // Outside an ObjectScene an object counts as hiding, while showing answers false for it. The
    // two are not opposites either: in a scene without a manager both are false.
    if (!scene)
        return true;
    ShowHideObjectManager* manager = scene->show_hide_manager();
    return manager && manager->is_fading_out(&o);
}

bool is_dropping(const RenderableSceneObject& o)
{
    // Drops are kept by KestrelRoadScene, so in another kind of scene, or in none, the answer is
    // false.
    auto* scene = dynamic_cast<KestrelRoadScene*>(o.owner());
    return scene && scene->drops().is_dropping(&o);
}

bool inside(RenderableSceneObject& o, const Point& point)
{
    // A material object makes its own test; others are judged by their renderable, and without one
    // no point is inside. The point is rounded to whole pixels first, so 10.5 is tested as 11.
    if (auto* m = dynamic_cast<MaterialSceneObject*>(&o))
        return m->inside(rounded(point));
    return o.renderable() && o.renderable()->hit_test(rounded(point));
}

bool inside_scene(RenderableSceneObject& o, const Point& point)
{
    if (auto* m = dynamic_cast<MaterialSceneObject*>(&o))
        return m->inside_scene(rounded(point));
    // Differs from inside in asking the renderable for its untransformed test.
    return o.renderable() && o.renderable()->hit_test_untransformed(rounded(point));
}

bool is_crossing(RenderableSceneObject& o, RenderableSceneObject& other) { return objects_crossing(o, other); }

bool is_crossing_accurate(RenderableSceneObject& o, RenderableSceneObject& other)
{
    return objects_crossing(o, other, true);
}

bool is_crossing_renderable(RenderableSceneObject& o, const LuaRenderableWrapperBase& other, bool accurate)
{
    // The shared pointer keeps the drawable alive through the test. A wrapper without a drawable,
    // or one that no longer exists, crosses nothing.
    const std::shared_ptr<SceneObjectRenderableInterface> drawable = other.drawable();
    return drawable && other.exist() && objects_crossing(o, *drawable, accurate);
}

bool is_container(const RenderableSceneObject& o) { return dynamic_cast<const ContainerSceneObject*>(&o) != nullptr; }

bool container_can_open(RenderableSceneObject& o)
{
    auto* c = dynamic_cast<ContainerSceneObject*>(&o);
    return c && c->can_open();
}

std::shared_ptr<ContainerSceneObject> container_for_item(const RenderableSceneObject& o)
{
    // The container is searched for by the object's name, and only in the object's own scene; null
    // in a scene that is not a KestrelRoadScene.
    const auto* scene = dynamic_cast<const KestrelRoadScene*>(o.owner());
    return scene ? find_container_of<ContainerSceneObject>(*scene, o.name()) : nullptr;
}

bool visible_in_container(const RenderableSceneObject& o)
{
    // A visible object needs no search. An invisible one still counts when a container holds it
    // and does not list it as hidden; an invisible object in no container gives false.
    if (o.is_visible())
        return true;
    const std::shared_ptr<ContainerSceneObject> c = container_for_item(o);
    return c && !c->contains_hidden_item(o.name());
}

bool is_button(const RenderableSceneObject& o) { return dynamic_cast<const ButtonSceneObject*>(&o) != nullptr; }

void button_enable(RenderableSceneObject& o, bool on)
{
    if (auto* b = dynamic_cast<ButtonSceneObject*>(&o))
        b->set_enabled(on);
}

Point button_state_position(const RenderableSceneObject& o, const std::string& state)
{
    const Point p = o.position_f();
    const auto* b = dynamic_cast<const ButtonSceneObject*>(&o);
    if (!b)
        return p;
    // The offset of the named state is added to the object's position; an object that is not a
    // button gives the plain position.
    const auto offset = b->state_offset(state);
    return {p.x() + float(offset.first), p.y() + float(offset.second)};
}

void show_shadow(RenderableSceneObject& o, bool on)
{
    if (SceneObjectRenderable* r = picture(o))
        r->set_draw_shadow(on);
}

void set_shadow_alpha(RenderableSceneObject& o, float alpha)
{
    if (SceneObjectRenderable* r = picture(o))
        r->set_shadow_alpha(alpha);
}

float shadow_alpha(const RenderableSceneObject& o)
{
    SceneObjectRenderable* r = picture(o);
    // Without a shadow image the answer is 0, although set_shadow_alpha passes its value on
    // without asking for an image. A value set in that state therefore does not read back.
    return r && r->has_shadow_image() ? r->shadow_alpha() : 0.0f;
}

bool shadow_exist(const RenderableSceneObject& o)
{
    SceneObjectRenderable* r = picture(o);
    return r && r->has_shadow_image();
}

bool contour_exist(const RenderableSceneObject& o)
{
    SceneObjectRenderable* r = picture(o);
    return r && !r->contour_name().empty();
}

void set_contour(RenderableSceneObject& o, const std::string& name)
{
    SceneObjectRenderable* r = picture(o);
    // Asking again for the contour already set ends here, which spares building the outline from
    // the picture's pixels anew.
    if (!r || r->contour_name() == name)
        return;
    // The old contour goes before the new one is tried, so an empty name serves to remove it, and
    // a picture that is missing or yields no outline is left without a contour.
    r->clear_contour();
    if (name.empty() || !r->image())
        return;
    // The name picks the style's property path: "soft" is read from "root/gui/contours/soft".
    popcap::PopCapPropertyHolder style(contours_path + name, ids::common_property_manager_id);
    math::Point2<float> offset{0, 0};
    std::shared_ptr<Sexy::Image> outline = create_contour_image(*r->image(), read_contour_settings(style), &offset);
    if (outline)
        r->set_contour(name, outline, offset);
}

bool is_animation(const RenderableSceneObject& o) { return animation_of(o) != nullptr; }

float animation_time(const RenderableSceneObject& o)
{
    Animation3dSceneObjectRenderable* a = animated(o);
    // The -1 tells "not animated" from a real time of 0. Only the kind of renderable is asked
    // here, while animation_play_time also needs a loaded animation.
    return a ? a->current_time() : -1.0f;
}

float animation_play_time(const RenderableSceneObject& o)
{
    const std::shared_ptr<popcap::a3d::Animation> a = animation_of(o);
    return a ? a->length() : -1.0f;
}

unsigned animation_points_count(const RenderableSceneObject& o)
{
    const std::shared_ptr<popcap::a3d::Animation> a = animation_of(o);
    return a ? static_cast<unsigned>(a->named_nodes.size()) : 0u;
}

std::string animation_point_name(const RenderableSceneObject& o, unsigned index)
{
    const std::shared_ptr<popcap::a3d::Animation> a = animation_of(o);
    // Indices count from 1 up to animation_points_count: with three points 1 to 3 are valid, and 0
    // or 4 gives an empty name. The test for 0 also keeps index - 1 below from wrapping round.
    if (!a || index == 0 || index > a->named_nodes.size())
        return {};
    return std::next(a->named_nodes.begin(), index - 1)->first;
}

Point animation_point(const RenderableSceneObject& o, const std::string& name)
{
    Animation3dSceneObjectRenderable* r = animated(o);
    const std::shared_ptr<popcap::a3d::Animation> a = r ? r->animation() : nullptr;
    if (!a)
        return {};
    float x = 0, y = 0;
    // The point is taken at the animation's current time and returned as the animation gives it;
    // the object's position is not added here.
    a->node_position(name, r->current_time(), x, y);
    return {x, y};
}

namespace {

// Declared ahead because set_animation_texture uses it before its definition; both unnamed
// namespaces in this file are the same one.
std::shared_ptr<ObjectResources> resources_of(const RenderableSceneObject& o);

} // namespace

void set_animation_texture(RenderableSceneObject& o, const std::string& part, const std::string& image)
{
    Animation3dSceneObjectRenderable* r = animated(o);
    const std::shared_ptr<popcap::a3d::Animation> a = r ? r->animation() : nullptr;
    const std::shared_ptr<ObjectResources> resources = a ? resources_of(o) : nullptr;
    // The texture is replaced only when the animation, the scene's resources and the image are all
    // found; otherwise the part keeps the texture it has.
    if (const std::shared_ptr<Sexy::Image> picture = resources ? resources->image(image) : nullptr)
        a->replace_texture(part, picture);
}

namespace {

math::Point2<int> rounded_point(const Point& p) { return rounded(p); }

// The object's picture made its own (a copy of the resource's shared picture); null without a
// scene-object renderable with a picture.
SceneObjectRenderable* own_picture(RenderableSceneObject& o, ObjectResources* resources)
{
    auto* drawable = dynamic_cast<SceneObjectRenderable*>(o.renderable().get());
    if (!drawable || !drawable->image())
        return nullptr;
    const std::shared_ptr<Sexy::Image> current = drawable->image();
    // The same pointer as the resource's picture means it is still shared. After the first copy
    // the pointers differ, so later calls paint on that copy and their changes add up.
    if (resources && current == resources->image(o.resource_id())) {
        auto copy = std::make_shared<Sexy::ExtendedMemoryImage>();
        copy->Create(current->GetWidth(), current->GetHeight());
        // Drawing blends with what is already there, so the copy must start fully transparent.
        // BitsChanged follows because the pixels were written directly, past the image's own
        // drawing.
        std::fill(copy->GetBits(), copy->GetBits() + current->GetWidth() * current->GetHeight(), 0u);
        copy->BitsChanged();
        Sexy::Graphics g(copy.get());
        g.DrawImage(current.get(), 0, 0);
        drawable->set_image(copy);
    }
    return drawable;
}

std::shared_ptr<ObjectResources> resources_of(const RenderableSceneObject& o)
{
    ObjectScene* scene = object_scene(o);
    return scene ? scene->scene_resources() : nullptr;
}

} // namespace

LuaColor pixel(RenderableSceneObject& o, const Point& point)
{
    auto* drawable = dynamic_cast<SceneObjectRenderable*>(o.renderable().get());
    // Only a memory image has pixels to read. Another kind of image, or a point outside the
    // picture, gives transparent black.
    auto* image = drawable ? dynamic_cast<Sexy::MemoryImage*>(drawable->image().get()) : nullptr;
    const math::Point2<int> p = rounded_point(point);
    if (!image || p.x() < 0 || p.y() < 0 || p.x() >= image->GetWidth() || p.y() >= image->GetHeight())
        return LuaColor(0, 0, 0, 0);
    // Pixels lie row by row: (3, 2) in a picture 10 wide is index 23. Each is 32 bits with alpha
    // on top, so 0x80FF4020 is red 255, green 64, blue 32, alpha 128.
    const uint32_t c = image->GetBits()[p.y() * image->GetWidth() + p.x()];
    return LuaColor(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF), int(c >> 24));
}

void apply_image(RenderableSceneObject& o, const Point& point, const std::string& name)
{
    const std::shared_ptr<ObjectResources> resources = resources_of(o);
    const std::shared_ptr<Sexy::Image> source = resources ? resources->image(name) : nullptr;
    // The source is looked up first, so an unknown name does not cost the object a copy of its
    // picture.
    SceneObjectRenderable* drawable = source ? own_picture(o, resources.get()) : nullptr;
    if (!drawable)
        return;
    const std::shared_ptr<Sexy::Image> target = drawable->image();
    {
        // The block ends the drawing context before the picture is handed back to the renderable.
        // The rounded point is where the source's top left corner goes.
        Sexy::Graphics g(target.get());
        const math::Point2<int> p = rounded_point(point);
        g.DrawImage(source.get(), p.x(), p.y());
    }
    drawable->set_image(target);
}

void apply_alpha(RenderableSceneObject& o, const Point& point, const std::string& name, const std::string& op)
{
    const std::shared_ptr<ObjectResources> resources = resources_of(o);
    const std::shared_ptr<Sexy::Image> source = resources ? resources->image(name) : nullptr;
    SceneObjectRenderable* drawable = source ? own_picture(o, resources.get()) : nullptr;
    if (!drawable)
        return;
    const std::shared_ptr<Sexy::Image> target = drawable->image();
    // A negative mode stands for an operation alpha_mask_mode does not know: no mask is applied,
    // though the object may already have got its own copy of the picture.
    if (const int mode = alpha_mask_mode(op); mode >= 0)
        apply_alpha_mask(*target, *source, rounded_point(point), mode);
    drawable->set_image(target);
}

Point screen_to_scene(RenderableSceneObject& o, const Point& point)
{
    // Without a renderable there is no transform to apply, so the point comes back as given;
    // scene_to_screen does the same in the other direction.
    return o.renderable() ? o.renderable()->screen_to_local(point) : point;
}

Point scene_to_screen(RenderableSceneObject& o, const Point& point)
{
    return o.renderable() ? o.renderable()->local_to_screen(point) : point;
}

} // namespace tovak::popcap_game::kr_engine::object_members
