#pragma once
// Carries a point from a start to an end over a time along two cubic curves (x and y over time),
// handing each new position to a setter. Without tangents the path is the straight line at constant
// speed; the creator bends it with the start and end tangents. It finishes without a last call: its
// creator places the object at the end when it needs to.
#include "animation/CubicInterpolator.h"
#include "game/render/BaseController.h"
#include "tovak/Point2.h"

#include <functional>

namespace tovak::popcap_game {

class ArcController : public BaseController {
public:
    ArcController(const math::Point2<float>& start, const math::Point2<float>& end, float duration);

    void step(float dt) override;
    void set_position_callback(std::function<void(const math::Point2<float>&)> setter) { setter_ = std::move(setter); }
    void set_x_ra(float v) { x_.set_start_tangent(v); }
    void set_x_rb(float v) { x_.set_end_tangent(v); }
    void set_y_ra(float v) { y_.set_start_tangent(v); }
    void set_y_rb(float v) { y_.set_end_tangent(v); }
    const g::CubicInterpolator<float>& x_curve() const { return x_; }
    const g::CubicInterpolator<float>& y_curve() const { return y_; }

private:
    math::Point2<float> start_, end_;
    float duration_, remaining_;
    std::function<void(const math::Point2<float>&)> setter_;
    g::CubicInterpolator<float> x_, y_;
};

} // namespace tovak::popcap_game
