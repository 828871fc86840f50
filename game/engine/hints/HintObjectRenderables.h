#pragma once
// The hints the hint object shows on named objects: a hint that stays a while (or, infinite, until
// it is removed), one on a scene object, which may be given a new object, one on an inventory item,
// the pointer drawn from a start to a target, and the controller that moves a hint to its object.
#include "game/engine/support/HintRenderables.h"
#include "game/render/BaseController.h"

#include <memory>

namespace tovak::popcap_game::kr_engine {

class BaseInventorySlotGameObject;
class RenderableSceneObject;

class HintRenderable : public BaseHintRenderable {
public:
    static constexpr float shown_time = 4.0f; // then a finite hint finishes
    void set_infinite(bool infinite) { infinite_ = infinite; }
    bool infinite() const { return infinite_; }
    void update(float dt) override;
    void draw(Sexy::Graphics& g) override;

private:
    bool infinite_ = false;
    float age_ = 0;
};

class RenderableSceneObjectHintRenderable : public HintRenderable {
public:
    explicit RenderableSceneObjectHintRenderable(std::weak_ptr<RenderableSceneObject> object);
    void set_object(std::weak_ptr<RenderableSceneObject> object) { object_ = std::move(object); }
    std::shared_ptr<RenderableSceneObject> object() const { return object_.lock(); }
    // The object's hint point while it lives; a mover's place while one runs.
    math::Point2<int> position() const override;
    void set_mover(std::shared_ptr<BaseController> mover) { mover_ = std::move(mover); }
    const std::shared_ptr<BaseController>& mover() const { return mover_; }
    void update(float dt) override;

private:
    std::weak_ptr<RenderableSceneObject> object_;
    std::shared_ptr<BaseController> mover_;
};

class InventoryItemSceneObjectHintRenderable : public HintRenderable {
public:
    explicit InventoryItemSceneObjectHintRenderable(std::weak_ptr<BaseInventorySlotGameObject> item)
        : item_(std::move(item))
    {}
    std::shared_ptr<BaseInventorySlotGameObject> item() const { return item_.lock(); }

private:
    std::weak_ptr<BaseInventorySlotGameObject> item_;
};

// The pointer from a start position to its target; it takes the pointer animations of the game's
// resources.
class Ferrowick3DoubleHintRenderable : public Ferrowick3HintRenderable {};

// Moves the hint's anchor from where it stands to its target object's hint point in `move_time`;
// finishes when either is gone.
class MoveHintRenderableToObject : public BaseController {
public:
    static constexpr float move_time = 0.5f;
    MoveHintRenderableToObject(std::weak_ptr<BaseHintRenderable> renderable,
                               std::weak_ptr<RenderableSceneObject> target);
    void step(float dt) override;

private:
    std::weak_ptr<BaseHintRenderable> renderable_;
    std::weak_ptr<RenderableSceneObject> target_;
    math::Point2<float> from_;
    bool started_ = false;
    float elapsed_ = 0;
};

} // namespace tovak::popcap_game::kr_engine
