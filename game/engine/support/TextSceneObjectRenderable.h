#pragma once
// The renderable of a text scene object: a laid-out text aligned inside the object's box. Its
// position, dimensions and hit test follow the text; on request it bakes the text into the base's
// picture for effects that copy an object's picture (drawing never uses it).
#include "game/engine/objects/SceneObjectRenderable.h"

#include "tovak/Box2.h"

#include <memory>

namespace tovak::popcap {
class TextMarkup;
}

namespace tovak::popcap_game::kr_engine {

class TextSceneObjectRenderable : public SceneObjectRenderable {
public:
    TextSceneObjectRenderable(std::shared_ptr<popcap::TextMarkup> text, int deep_level);
    const std::shared_ptr<popcap::TextMarkup>& text() const { return text_; }

    // 0 left (top), 1 centre, 2 right (bottom); the text moves at once.
    void set_horizontal_alignment(int alignment);
    void set_vertical_alignment(int alignment);
    void set_area(int width, int height) { area_ = {width, height}; } // the offset follows later
    // The text as a picture of its size; none for a text of no width or height.
    void render_to_image();
    void drop_image() { set_image(nullptr); }
    // Left, top, right, bottom of the text on the screen; all 0 without a text.
    math::Box2<int> text_rect() const;
    const math::Point2<int>& offset() const { return offset_; }

    void update(float dt) override; // re-aligns to the text's current size
    void draw(Sexy::Graphics& g) override;
    using SceneObjectRenderable::set_position;
    void set_position(const math::Point2<float>& p) override;
    math::Point2<float> position() const override { return position_; }
    // The unaligned position, as set.
    void set_x(float x) override { set_position(math::Point2<float>(x, position_.y())); }
    void set_y(float y) override { set_position(math::Point2<float>(position_.x(), y)); }
    float x() const override { return position_.x(); }
    float y() const override { return position_.y(); }
    math::Dimensions2<int> dimensions() override { return area_; }
    bool is_ready() override { return text_ != nullptr; }
    bool hit_test(const math::Point2<int>& point) override; // inside text_rect()
    bool hit_test_untransformed(const math::Point2<int>& point) override { return hit_test(point); }

private:
    std::shared_ptr<popcap::TextMarkup> text_;
    math::Dimensions2<int> area_{0, 0};
    int horizontal_ = 0;
    int vertical_ = 0;
    math::Point2<float> position_{0, 0};
    math::Point2<int> offset_{0, 0};
};

} // namespace tovak::popcap_game::kr_engine
