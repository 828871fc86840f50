#pragma once
// The input mask of a material object drawn half transparent over it, so that the clickable areas
// of a scene can be seen. Every frame it follows its object's place, turn and deep level (one
// above the object, or the renderable's own level and place while the object is in the hand); it
// kills itself when the object is gone.
#include "game/render/ImageRenderable.h"
#include "game/render/TransformationRenderable.h"

#include <functional>
#include <memory>

namespace tovak::popcap_game::kr_engine {

class MaterialSceneObject;

class MaterialObjectInputMaskRenderable : public TransformationRenderable {
public:
    // Tells whether the scene's input handler holds the object in the hand; without one an object
    // in hand is told by its render layer 1.
    using HandQuery = std::function<bool(const MaterialSceneObject& object)>;
    static HandQuery set_hand_query(HandQuery query);

    explicit MaterialObjectInputMaskRenderable(const std::weak_ptr<MaterialSceneObject>& object);

    void update(float dt) override;
    void draw(Sexy::Graphics& g) override;
    void set_x(float x) override;
    void set_y(float y) override;
    void set_scale(float sx, float sy) override;
    float x() const override { return mask_.position().x(); }
    float y() const override { return mask_.position().y(); }
    float scale_x() const override { return mask_.scale_x(); }
    float scale_y() const override { return mask_.scale_y(); }

    const ImageRenderable& mask() const { return mask_; }

private:
    std::weak_ptr<MaterialSceneObject> object_;
    ImageRenderable mask_;
};

} // namespace tovak::popcap_game::kr_engine
