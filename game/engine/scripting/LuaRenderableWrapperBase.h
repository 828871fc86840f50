#pragma once
// The base of the renderables scripts make: where the drawable stands, its alpha, scale and angle
// (radians, turned about a centre), shown and hidden. The drawable itself is the derived class's;
// without one the values are kept and nothing is drawn.
#include "tovak/Point2.h"

namespace tovak::popcap_game::kr_engine {

class LuaRenderableWrapperBase {
public:
    virtual ~LuaRenderableWrapperBase() = default;

    virtual void set_position(const math::Point2<float>& p) { position_ = p; }
    virtual void set_alpha(float alpha) { alpha_ = alpha; }
    virtual void set_scale(float scale) { scale_ = scale; }
    virtual void set_angle(float angle, const math::Point2<float>& centre)
    {
        angle_ = angle;
        rotation_center_ = centre;
    }
    virtual math::Point2<float> position_f() const { return position_; }
    virtual float alpha() const { return alpha_; }
    virtual float scale() const { return scale_; }
    virtual float angle() const { return angle_; }
    const math::Point2<float>& rotation_center() const { return rotation_center_; }

private:
    math::Point2<float> position_;
    float alpha_ = 1;
    float scale_ = 1;
    float angle_ = 0;
    math::Point2<float> rotation_center_;
};

} // namespace tovak::popcap_game::kr_engine
