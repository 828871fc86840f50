#pragma once
// What the scene input handler asks of the renderable that draws the inventory item in the hand: a
// place on screen (the pointer), an offset from it to the drawn item's centre, an angle, the
// over-target look, the start of a target hint, and whether the drawn item overlaps a scene object.
// This form draws nothing and takes the object's own point test at the item's centre for the overlap;
// the drawing layer's hand renderables replace it.
#include "game/engine/objects/MaterialSceneObject.h"

#include "tovak/Point2.h"

namespace tovak::popcap_game::kr_engine {

class ItemInHandRenderable {
public:
    virtual ~ItemInHandRenderable() = default;
    virtual void set_position(const math::Point2<int>& position) { position_ = position; }
    const math::Point2<int>& position() const { return position_; }
    virtual void set_offset(const math::Point2<int>& offset) { offset_ = offset; }
    const math::Point2<int>& offset() const { return offset_; }
    virtual void set_angle(float angle) { angle_ = angle; }
    float angle() const { return angle_; }
    virtual void set_over_target(bool over) { over_target_ = over; }
    bool over_target() const { return over_target_; }
    virtual void start_target_hint() {}
    virtual bool overlaps(MaterialSceneObject& object)
    {
        return object.inside(math::Point2<int>(position_.x() - offset_.x(), position_.y() - offset_.y()));
    }
    virtual void kill() { dead_ = true; }
    bool is_dead() const { return dead_; }

private:
    math::Point2<int> position_;
    math::Point2<int> offset_;
    float angle_ = 0;
    bool over_target_ = false;
    bool dead_ = false;
};

} // namespace tovak::popcap_game::kr_engine
