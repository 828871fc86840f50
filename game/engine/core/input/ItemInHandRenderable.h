#pragma once
// What the scene input handler asks of the renderables around the inventory item in the hand.
// The hand renderable: a place on screen (the pointer), an offset from it to the drawn item's
// centre, an angle, the over-target look, the start of a target hint, the item's current picture and
// its centre on screen, and whether the drawn item overlaps a scene object. This form draws nothing
// and takes the object's own point test at the item's centre for the overlap; the drawing layer's
// hand renderables replace it. The flight back is the support
// library's.
#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/render/BaseRenderable.h"

#include "tovak/Point2.h"

#include <memory>
#include <string>

namespace Sexy {
class Image;
}

namespace tovak::popcap_game::kr_engine {

class BaseInventoryGameObject;
class BaseInventorySlotGameObject;

class ItemInHandRenderable : public BaseRenderable {
public:
    ItemInHandRenderable() = default;
    ItemInHandRenderable(std::weak_ptr<BaseInventorySlotGameObject> item, bool contour, bool contour_touch)
        : item_(std::move(item)), contour_(contour), contour_touch_(contour_touch)
    {}
    void draw(Sexy::Graphics& g) override { (void)g; }

    virtual void set_position(const math::Point2<int>& position) { position_ = position; }
    const math::Point2<int>& position() const { return position_; }
    virtual void set_offset(const math::Point2<int>& offset) { offset_ = offset; }
    const math::Point2<int>& offset() const { return offset_; }
    virtual void set_angle(float angle) { angle_ = angle; }
    float angle() const { return angle_; }
    virtual void set_over_target(bool over) { over_target_ = over; }
    bool over_target() const { return over_target_; }
    virtual void start_target_hint() { ++target_hints_; }
    int target_hints() const { return target_hints_; }
    virtual bool overlaps(MaterialSceneObject& object)
    {
        return object.inside(math::Point2<int>(position_.x() - offset_.x(), position_.y() - offset_.y()));
    }
    // The item's picture as drawn now and its centre on screen (none in this form).
    virtual std::shared_ptr<Sexy::Image> item_image() { return nullptr; }
    virtual math::Point2<int> image_centre() const
    {
        return {position_.x() - offset_.x(), position_.y() - offset_.y()};
    }

    const std::weak_ptr<BaseInventorySlotGameObject>& item() const { return item_; }
    bool contour() const { return contour_; }
    bool contour_touch() const { return contour_touch_; }

private:
    std::weak_ptr<BaseInventorySlotGameObject> item_;
    bool contour_ = false;
    bool contour_touch_ = false;
    math::Point2<int> position_;
    math::Point2<int> offset_;
    float angle_ = 0;
    bool over_target_ = false;
    int target_hints_ = 0;
};

// A renderable that ends by itself after its seconds; one that ends at its first update when the
// condition it is given fails.
class TimedRenderable : public BaseRenderable {
public:
    explicit TimedRenderable(float seconds) : left_(seconds) {}
    void update(float dt) override
    {
        left_ -= dt;
        if (!(left_ > 0))
            kill();
    }
    void draw(Sexy::Graphics& g) override { (void)g; }

private:
    float left_;
};

} // namespace tovak::popcap_game::kr_engine
