/*
 * Supplies the editor's rectangle for a scene object and takes its moves back. Reads prefer the
 * node's attributes and fall back to the live object, but with an input mask they come from the
 * object and the mask alone. Moves are written to properties, so position() and set_position() of
 * the material holder have to stay inverses of each other.
 */
#include "game/engine/objects/SceneObjectPropHolders.h"

#include "game/engine/effects/EffectFrame.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/logic/GameStat.h"
#include "game/logic/ObjectTree.h"
#include "sexy/Image.h"

namespace tovak::popcap_game::kr_engine {

// Keeps a plain pointer to the object, which therefore has to outlive the holder.
RenderableSceneObjectPropHolder::RenderableSceneObjectPropHolder(RenderableSceneObject& object)
    : RectanglePropertyHolder(object.node_path(), object.scene_name(), KeepMissing{}), object_(&object)
{}

RenderableSceneObjectPropHolder::RenderableSceneObjectPropHolder(const std::string& path, RenderableSceneObject& object)
    : RectanglePropertyHolder(path, std::string(), KeepMissing{}), object_(&object)
{}

math::Point2<int> RenderableSceneObjectPropHolder::position() const
{
    return has_attribute("position") ? RectanglePropertyHolder::position() : object_->position();
}

math::Dimensions2<int> RenderableSceneObjectPropHolder::dimensions() const
{
    return has_attribute("dimensions") ? RectanglePropertyHolder::dimensions() : object_->dimensions();
}

math::Point2<int> RenderableSceneObjectPropHolder::screen_position() const
{
    const math::Point2<int> p = position(), offset = effect_screen_offset();
    return {p.x() - offset.x(), p.y() - offset.y()};
}

bool RenderableSceneObjectPropHolder::is_editable_on_screen() const
{
    const logic::BaseScene* scene = object_->owner();
    const logic::BaseGame* game = scene ? scene->owner() : nullptr;
    // A missing scene, a missing game or a game that is no PlayTimeSource leaves this null, and
    // the object then counts as not editable.
    const auto* source = dynamic_cast<const PlayTimeSource*>(game);
    const std::shared_ptr<logic::BaseScene> current = source ? source->current_scene() : nullptr;
    // A current scene is only found by way of a non-null scene, so scene->name() needs no check of
    // its own; the two scenes are matched by name.
    return current && current->name() == scene->name() && object_->is_visible();
}

MaterialSceneObjectPropHolder::MaterialSceneObjectPropHolder(MaterialSceneObject& object)
    : RenderableSceneObjectPropHolder(object)
{}

MaterialSceneObject& MaterialSceneObjectPropHolder::material() const
{
    // The cast holds because the only constructor takes a MaterialSceneObject.
    return static_cast<MaterialSceneObject&>(object());
}

math::Point2<int> MaterialSceneObjectPropHolder::position() const
{
    MaterialSceneObject& o = material();
    if (!o.input_mask())
        return RenderableSceneObjectPropHolder::position();
    const math::Point2<int> p = o.position();
    const math::Vector2<int>& offset = o.input_offset();
    // An object at (100, 50) with the input offset (10, -5) shows its mask at (110, 45).
    return {p.x() + offset.x(), p.y() + offset.y()};
}

math::Dimensions2<int> MaterialSceneObjectPropHolder::dimensions() const
{
    const std::shared_ptr<Sexy::Image>& mask = material().input_mask();
    return mask ? math::Dimensions2<int>(mask->mWidth, mask->mHeight) : RenderableSceneObjectPropHolder::dimensions();
}

void MaterialSceneObjectPropHolder::set_position(const math::Point2<int>& point)
{
    MaterialSceneObject& o = material();
    if (!o.input_mask()) {
        RenderableSceneObjectPropHolder::set_position(point);
        return;
    }
    const math::Point2<int> p = o.position();
    if (o.dimensions() == math::Dimensions2<int>(1, 1)) {
        // The object stays where it is and the distance to it is stored: with the object at (100,
        // 50), a drag to (130, 40) writes "30; -10".
        get_property("input_offset", "", {})
            ->set_value(std::to_string(point.x() - p.x()) + "; " + std::to_string(point.y() - p.y()));
        return;
    }
    const math::Vector2<int>& offset = o.input_offset();
    // Takes the offset off again, the reverse of position(): a mask dragged to (110, 45) with the
    // offset (10, -5) puts the object at (100, 50).
    RenderableSceneObjectPropHolder::set_position({point.x() - offset.x(), point.y() - offset.y()});
}

} // namespace tovak::popcap_game::kr_engine
