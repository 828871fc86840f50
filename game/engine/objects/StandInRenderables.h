/*
 * Keeps the state of a scene object that has no picture of its own. The blank class stores what
 * the setters give it and hands it back through the getters, while drawing nothing and failing
 * both hit tests. The fill class inherits that state, takes its position from it, and adds a
 * colour and size of its own for drawing and hit testing.
 */
#pragma once
// The two plain scene-object renderables the objects here need: one that draws nothing (an object
// whose resource is unknown) and one filled with a colour (the zoom scene's veil). They stand in
// for the drawing layer's empty and colour renderables.
#include "game/engine/objects/SceneObjectRenderableInterface.h"

#include "tovak/Dimensions2.h"

namespace tovak::popcap_game::kr_engine {

class BlankObjectRenderable : public SceneObjectRenderableInterface {
public:
    explicit BlankObjectRenderable(int deep_level = 0) { set_deep_level(deep_level); }
    void draw(Sexy::Graphics&) override {}
    void set_x(float x) override { position_.set_x(x); }
    void set_y(float y) override { position_.set_y(y); }
    // Only the horizontal factor is kept, and a negative one becomes 0: set_scale(2, 3) makes both
    // scale_x and scale_y return 2.
    void set_scale(float sx, float) override { scale_ = sx < 0 ? 0 : sx; }
    float x() const override { return position_.x(); }
    float y() const override { return position_.y(); }
    float scale_x() const override { return scale_; }
    float scale_y() const override { return scale_; }
    void set_position(const math::Point2<int>& p) override
    {
        position_ = {static_cast<float>(p.x()), static_cast<float>(p.y())};
    }
    void set_position(const math::Point2<float>& p) override { position_ = p; }
    void set_alpha(float alpha) override;
    void set_color(const Sexy::Color& color) override { color_ = color; }
    // The angle and centre are only remembered for the getters; neither draw in these two classes
    // turns anything by them.
    void set_angle(float angle, float cx, float cy) override
    {
        angle_ = angle;
        center_ = {cx, cy};
    }
    void set_draw_mode(int) override {}
    void set_color_operation(int) override {}
    void set_alpha_operation(int) override {}
    math::Point2<int> int_position() const override;
    math::Point2<float> position() const override { return position_; }
    math::Dimensions2<int> dimensions() override { return {}; }
    // Alpha is held as an integer from 0 to 255, so a value may come back slightly changed:
    // set_alpha(0.5) stores 128, which reads as about 0.502.
    float alpha() const override { return color_.mAlpha / 255.0f; }
    Sexy::Color color() const override { return color_; }
    float scale() const override { return scale_; }
    float angle() const override { return angle_; }
    math::Point2<float> rotation_center() const override { return center_; }
    // There is no picture to wait for.
    bool is_ready() override { return true; }
    bool hit_test(const math::Point2<int>&) override { return false; }
    bool hit_test_untransformed(const math::Point2<int>&) override { return false; }

protected:
    math::Point2<float> position_;
    Sexy::Color color_{255, 255, 255, 255};
    float scale_ = 1;
    float angle_ = 0;
    math::Point2<float> center_;
};

// A rectangle of one colour at the position, hit everywhere inside it.
class FillObjectRenderable : public BlankObjectRenderable {
public:
    FillObjectRenderable(const Sexy::Color& fill, const math::Dimensions2<int>& size, int deep_level = 0)
        : BlankObjectRenderable(deep_level), fill_(fill), size_(size)
    {}
    void draw(Sexy::Graphics& g) override;
    math::Dimensions2<int> dimensions() override { return size_; }
    // The screen point goes through screen_to_local first, so both hit tests end in the same
    // rectangle check.
    bool hit_test(const math::Point2<int>& point) override { return hit_test_untransformed(screen_to_local(point)); }
    bool hit_test_untransformed(const math::Point2<int>& point) override;
    void set_fill_color(const Sexy::Color& fill) { fill_ = fill; }
    void set_fill_size(const math::Dimensions2<int>& size) { size_ = size; }
    const Sexy::Color& fill_color() const { return fill_; }

private:
    // Separate from the inherited color_: draw reads this one, while set_color, set_alpha and
    // alpha() work on the other.
    Sexy::Color fill_;
    math::Dimensions2<int> size_;
};

} // namespace tovak::popcap_game::kr_engine
