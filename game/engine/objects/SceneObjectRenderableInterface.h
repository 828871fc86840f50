#pragma once
// The contract of every scene-object renderable: what a visible scene object forwards to its
// drawing (position, colour, alpha, angle, draw mode, the two texture-stage operations), the
// read-back of those values, its size, whether its picture is present, and two click tests.
#include "game/render/TransformationRenderable.h"

#include "sexy/Color.h"
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"

namespace tovak::popcap_game::kr_engine {

class SceneObjectRenderableInterface : public TransformationRenderable {
public:
    virtual void set_position(const math::Point2<int>& position) = 0;
    virtual void set_position(const math::Point2<float>& position) = 0;
    virtual void set_alpha(float alpha) = 0; // 0..1
    virtual void set_color(const Sexy::Color& color) = 0;
    virtual void set_angle(float angle, float center_x, float center_y) = 0;
    virtual void set_draw_mode(int mode) = 0;            // 0 normal, 1 additive, 2 multiplicative
    virtual void set_color_operation(int operation) = 0; // texture stage 0; 4 modulates
    virtual void set_alpha_operation(int operation) = 0;

    virtual math::Point2<int> int_position() const = 0; // halves rounded away from zero
    virtual math::Point2<float> position() const = 0;
    // The size of the picture; may load it.
    virtual math::Dimensions2<int> dimensions() = 0;
    virtual float alpha() const = 0;
    virtual Sexy::Color color() const = 0;
    virtual float scale() const = 0;
    virtual float angle() const = 0;
    virtual math::Point2<float> rotation_center() const = 0; // (0, 0) when none is set
    virtual bool is_ready() = 0;                             // the picture is present; may load it
    // A screen point under the render layer's transformation, and a point of the layer itself.
    virtual bool hit_test(const math::Point2<int>& point) = 0;
    virtual bool hit_test_untransformed(const math::Point2<int>& point) = 0;
};

} // namespace tovak::popcap_game::kr_engine
