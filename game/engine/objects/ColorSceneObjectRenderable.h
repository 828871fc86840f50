#pragma once
// The renderable of a scene object without a picture: one rectangle filled with one colour, by
// default the whole screen in opaque white. It can be moved, faded (its own alpha multiplies the
// colour's) and hit-tested; recolouring, turning or a draw mode through the interface change nothing.
#include "game/engine/objects/SceneObjectRenderableInterface.h"

namespace tovak::popcap_game::kr_engine {

class ColorSceneObjectRenderable : public SceneObjectRenderableInterface {
public:
    ColorSceneObjectRenderable(); // at (0, 0), the screen's size, opaque white, alpha 1

    void set_fill_color(const Sexy::Color& color) { fill_ = color; }
    const Sexy::Color& fill_color() const { return fill_; }
    void set_dimensions(const math::Dimensions2<int>& size) { size_ = size; }

    void draw(Sexy::Graphics& g) override;
    void set_x(float x) override { set_position(math::Point2<float>(x, y())); }
    void set_y(float y) override { set_position(math::Point2<float>(x(), y)); }
    float x() const override { return position().x(); }
    float y() const override { return position().y(); }

    void set_position(const math::Point2<int>& p) override { position_ = p; }
    void set_position(const math::Point2<float>& p) override; // rounded, then the integer form
    void set_alpha(float alpha) override;                     // clamped into [0, 1]
    void set_color(const Sexy::Color&) override {}
    void set_angle(float, float, float) override {}
    void set_draw_mode(int) override {}
    void set_color_operation(int) override {}
    void set_alpha_operation(int) override {}

    math::Point2<int> int_position() const override { return position_; }
    math::Point2<float> position() const override { return {float(position_.x()), float(position_.y())}; }
    math::Dimensions2<int> dimensions() override { return size_; }
    float alpha() const override { return alpha_; }
    Sexy::Color color() const override { return Sexy::Color(255, 255, 255, 255); }
    float scale() const override { return 1; }
    float angle() const override { return 0; }
    math::Point2<float> rotation_center() const override { return {}; }
    bool is_ready() override { return true; }
    bool hit_test(const math::Point2<int>& p) override; // inside the rectangle, right and bottom open
    bool hit_test_untransformed(const math::Point2<int>&) override { return false; }

private:
    math::Point2<int> position_;
    math::Dimensions2<int> size_;
    Sexy::Color fill_{255, 255, 255, 255};
    float alpha_ = 1;
};

} // namespace tovak::popcap_game::kr_engine
