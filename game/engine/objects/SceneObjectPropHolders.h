#pragma once
// How a scene object shows itself to the live property editor: a rectangle on its node's "position"
// and "dimensions" that the editor drags and resizes. A material object with an input mask in its
// current state shows the mask's rectangle instead; dragging it moves the object so that the mask
// follows, or, for an object that is only a click area (1 × 1), only the mask's "input_offset".
// The holders never add "position" or "dimensions" to a node that lacks them (an animation takes
// its size from the picture while its node has none); the rectangle is then the object's own.
#include "properties/popcap/RectanglePropertyHolder.h"

#include <string>

namespace tovak::popcap_game::kr_engine {

class MaterialSceneObject;
class RenderableSceneObject;

class RenderableSceneObjectPropHolder : public popcap::RectanglePropertyHolder {
public:
    // On the object's node, in the object's scene's manager.
    explicit RenderableSceneObjectPropHolder(RenderableSceneObject& object);
    // On a given node of the default manager (scripts' objects).
    RenderableSceneObjectPropHolder(const std::string& path, RenderableSceneObject& object);

    // The node's "position" and "dimensions", or the object's own where the node has none.
    math::Point2<int> position() const override;
    math::Dimensions2<int> dimensions() const override;

    // The position less the application's screen offset.
    math::Point2<int> screen_position() const override;
    // Only an object of the game's current scene that is visible.
    bool is_editable_on_screen() const override;

protected:
    RenderableSceneObject& object() const { return *object_; }

private:
    RenderableSceneObject* object_;
};

class MaterialSceneObjectPropHolder : public RenderableSceneObjectPropHolder {
public:
    explicit MaterialSceneObjectPropHolder(MaterialSceneObject& object);

    math::Point2<int> position() const override;
    math::Dimensions2<int> dimensions() const override;
    void set_position(const math::Point2<int>& position) override;

private:
    MaterialSceneObject& material() const;
};

} // namespace tovak::popcap_game::kr_engine
