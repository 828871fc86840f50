#pragma once
// The renderable of a scene object with nothing to show: it draws nothing, ignores every setter and
// answers fixed values (at (0, 0), size 1 x 1, opaque white, never hit), so no caller needs a null
// check.
#include "game/engine/objects/SceneObjectRenderableInterface.h"

namespace tovak::popcap_game::kr_engine {

class EmptySceneObjectRenderable : public SceneObjectRenderableInterface {
public:
    void draw(Sexy::Graphics&) override {}
    void set_x(float x) override { set_position(math::Point2<float>(x, y())); }
    void set_y(float y) override { set_position(math::Point2<float>(x(), y)); }
    float x() const override { return position().x(); }
    float y() const override { return position().y(); }

    void set_position(const math::Point2<int>&) override {}
    void set_position(const math::Point2<float>&) override {}
    void set_alpha(float) override {}
    void set_color(const Sexy::Color&) override {}
    void set_angle(float, float, float) override {}
    void set_draw_mode(int) override {}
    void set_color_operation(int) override {}
    void set_alpha_operation(int) override {}

    math::Point2<int> int_position() const override { return {0, 0}; }
    math::Point2<float> position() const override { return {0, 0}; }
    math::Dimensions2<int> dimensions() override { return {1, 1}; }
    float alpha() const override { return 1; }
    Sexy::Color color() const override { return Sexy::Color(255, 255, 255, 255); }
    float scale() const override { return 1; }
    float angle() const override { return 0; }
    math::Point2<float> rotation_center() const override { return {}; }
    bool is_ready() override { return true; }
    bool hit_test(const math::Point2<int>&) override { return false; }
    bool hit_test_untransformed(const math::Point2<int>&) override { return false; }
};

} // namespace tovak::popcap_game::kr_engine
