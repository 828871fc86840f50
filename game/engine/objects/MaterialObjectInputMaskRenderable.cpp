/*
 * Draws an object's input mask half transparent over its picture. The mask image is taken once, at
 * construction; each update then copies place and angle from the object, or from its renderable
 * while it is held in hand, and draw shows the result only while the object is visible. The object
 * is held weakly, and this renderable kills itself at the first update after the object has gone.
 */
#include "game/engine/objects/MaterialObjectInputMaskRenderable.h"

#include "game/engine/objects/ObjectInHandSceneObject.h"
#include "game/engine/objects/SceneObjectRenderableInterface.h"
#include "game/engine/objects/objects_local.h"

#include "media/ExtendedMemoryImage.h"
#include "media/OpacityMapImage.h"
#include "sexy/Image.h"
#include "tovak/HookSlot.h"

namespace tovak::popcap_game::kr_engine {

namespace {

constinit tovak::HookSlot<MaterialObjectInputMaskRenderable::HandQuery> hand_query;

// Only an in-hand object that has an owner can be held. A query that has been set decides alone;
// without one, render layer 1 means held.
bool held(const MaterialSceneObject& object)
{
    if (!dynamic_cast<const ObjectInHandSceneObject*>(&object) || !object.owner())
        return false;
    if (hand_query())
        return hand_query()(object);
    return object.render_layer() == 1;
}

} // namespace

MaterialObjectInputMaskRenderable::HandQuery MaterialObjectInputMaskRenderable::set_hand_query(HandQuery query)
{
    return hand_query.set(std::move(query));
}

MaterialObjectInputMaskRenderable::MaterialObjectInputMaskRenderable(const std::weak_ptr<MaterialSceneObject>& object)
    : object_(object), mask_(nullptr)
{
    std::shared_ptr<MaterialSceneObject> o = object.lock();
    // With no object or no mask, mask_ keeps its null image and draw shows nothing.
    if (!o || !o->input_mask())
        return;
    std::shared_ptr<Sexy::Image> image = o->input_mask();
    if (auto* map = dynamic_cast<Sexy::OpacityMapImage*>(image.get()))
        image = map->to_memory_image();
    mask_.set_image(image);
}

void MaterialObjectInputMaskRenderable::update(float)
{
    std::shared_ptr<MaterialSceneObject> o = object_.lock();
    if (!o) {
        kill();
        return;
    }
    const auto& r = o->renderable();
    if (!r)
        return;
    const math::Vector2<int>& offset = o->input_offset();
    math::Point2<float> at;
    math::Point2<float> centre;
    float angle = 0;
    // A held object is followed through its renderable's position and angle, with the mask on the
    // same deep level; otherwise the object's own values are used and the mask goes one level
    // higher.
    if (held(*o)) {
        set_deep_level(r->deep_level());
        const math::Point2<int> p = r->int_position();
        at = {float(p.x() + offset.x()), float(p.y() + offset.y())};
        const math::Point2<int> g = round_point(at);
        const math::Point2<float> c = r->rotation_center();
        // The centre is counted from the mask's rounded corner, so that the mask turns about the
        // same scene point as the picture: position 100, offset 5 and centre 20 give 100 + 20 -
        // 105 = 15.
        centre = {p.x() + c.x() - g.x(), p.y() + c.y() - g.y()};
        angle = r->angle();
    } else {
        set_deep_level(r->deep_level() + 1);
        const math::Point2<int> p = o->position();
        at = {float(p.x() + offset.x()), float(p.y() + offset.y())};
        const math::Point2<int> g = round_point(at);
        const math::Point2<float> c = o->rotation_center();
        const math::Point2<float> pf = o->position_f();
        // Uses the unrounded position, so a fraction is kept in the centre: 100.4 + 20 - 105 =
        // 15.4.
        centre = {pf.x() + c.x() - g.x(), pf.y() + c.y() - g.y()};
        angle = o->angle();
    }
    mask_.set_position(at);
    mask_.set_angle(angle, centre.x(), centre.y());
    mask_.set_alpha(0.5f);
}

void MaterialObjectInputMaskRenderable::draw(Sexy::Graphics& g)
{
    std::shared_ptr<MaterialSceneObject> o = object_.lock();
    if (o && o->is_visible() && mask_.image())
        mask_.draw(g);
}

// An update that finds the object and its renderable overwrites the position set here or by set_y,
// but leaves the scale alone.
void MaterialObjectInputMaskRenderable::set_x(float x)
{
    mask_.set_position(math::Point2<float>(x, mask_.position().y()));
}
void MaterialObjectInputMaskRenderable::set_y(float y)
{
    mask_.set_position(math::Point2<float>(mask_.position().x(), y));
}
void MaterialObjectInputMaskRenderable::set_scale(float sx, float sy)
{
    mask_.set_scale_x(sx);
    mask_.set_scale_y(sy);
}

} // namespace tovak::popcap_game::kr_engine
