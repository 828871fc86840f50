#pragma once
// Lays out the items of the circles panel along the path of the object "position" of the panel's
// animation (its node of that name, else its first object of that tag): the controller runs the animation's time forward (the circles open) or back (they
// close), and each item index gets the point on that path turned about the path's start by an angle
// that grows with the index. It never finishes by itself; its panel keeps it.
#include "game/render/BaseController.h"
#include "tovak/Point2.h"

#include <memory>

namespace tovak::popcap::a3d {
class Animation;
}

namespace tovak::popcap_game::kr_engine {

class CirclesPositionController : public BaseController {
public:
    enum State { at_start = 0, forward = 1, backward = 2, at_end = 3 };

    CirclesPositionController(std::shared_ptr<popcap::a3d::Animation> animation, float base_angle, float angle_step);

    void step(float dt) override;

    void set_base_angle(float a) { base_angle_ = a; }
    void set_angle_step(float a) { angle_step_ = a; }
    void set_forward_time(float t) { forward_time_ = t; }
    void set_backward_time(float t) { backward_time_ = t; }
    void open() { state_ = forward; }
    void close() { state_ = backward; }

    int state() const { return state_; }
    float time() const { return time_; }
    float progress() const;
    math::Point2<float> item_position(unsigned index) const;
    math::Point2<float> item_end_position(unsigned index) const;

private:
    float length() const;
    math::Point2<float> position_at(unsigned index, float t) const;

    int32_t state_ = at_start;
    std::shared_ptr<popcap::a3d::Animation> animation_;
    float base_angle_;
    float angle_step_;
    float forward_time_ = 1.0f;
    float backward_time_ = 1.0f;
    float time_ = 0;
};

} // namespace tovak::popcap_game::kr_engine
