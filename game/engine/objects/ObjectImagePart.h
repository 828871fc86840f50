#pragma once
// One drawn image with its placement and tint: the image part and the shadow part of a picture
// renderable, and the contour drawn between them. It stands where the game layer's image renderable
// goes and keeps that renderable's rules: alpha clamped to 0..1 and stored as round(a * 255 + 0.5)
// of the colour, scale clamped at 0, a rotation centre replaced only by a non-zero angle with
// another centre.
#include "sexy/Color.h"
#include "tovak/Point2.h"

#include <memory>
#include <optional>

namespace Sexy {
class Graphics;
class Image;
} // namespace Sexy

namespace tovak::popcap_game::kr_engine {

class ObjectImagePart {
public:
    std::shared_ptr<Sexy::Image> image;
    int draw_mode = 0;
    int color_operation = 4; // texture stage 0, modulate
    int alpha_operation = 4;

    void set_position(const math::Point2<float>& p) { position_ = p; }
    const math::Point2<float>& position_f() const { return position_; }
    math::Point2<int> position() const; // halves rounded away from zero
    void set_color(const Sexy::Color& c) { color_ = c; }
    const Sexy::Color& color() const { return color_; }
    void set_alpha(float a);
    float alpha() const { return color_.mAlpha / 255.0f; }
    void set_scale(float sx, float sy);
    float scale_x() const { return scale_x_; }
    float scale_y() const { return scale_y_; }
    void set_rotation(float angle, float cx, float cy);
    float angle() const { return angle_; }
    math::Point2<float> rotation_center() const { return center_.value_or(math::Point2<float>()); }

    // Nothing without image or at alpha 0; plain, scaled or rotated about the centre.
    void draw(Sexy::Graphics& g) const;

private:
    math::Point2<float> position_;
    Sexy::Color color_{255, 255, 255, 255};
    float scale_x_ = 1, scale_y_ = 1;
    float angle_ = 0; // radians
    std::optional<math::Point2<float>> center_;
};

} // namespace tovak::popcap_game::kr_engine
