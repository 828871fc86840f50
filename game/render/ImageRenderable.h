#pragma once
// A renderable drawing one framework image: at a position, tinted by a colour whose alpha is the
// renderable's alpha, scaled, rotated about a centre, or stretched onto four free corners (corner
// mode, which once on ignores position, scale and angle). Texture-stage colour and alpha operations
// are applied to the graphics while it draws.
#include "game/render/BaseRenderable.h"
#include "sexy/Color.h"
#include "tovak/Point2.h"

#include <memory>

namespace Sexy {
class Image;
}

namespace tovak::popcap_game {

class ImageRenderable : public BaseRenderable {
public:
    using Corners = math::Point2<float>[4]; // top-left, top-right, bottom-right, bottom-left

    explicit ImageRenderable(std::shared_ptr<Sexy::Image> image, int deep_level = 0);
    ~ImageRenderable() override;

    void draw(Sexy::Graphics& g) override;

    void set_image(std::shared_ptr<Sexy::Image> image) { image_ = std::move(image); }
    const std::shared_ptr<Sexy::Image>& image() const { return image_; }
    math::Point2<int> image_dimensions() const; // (0, 0) without image

    void set_position(const math::Point2<float>& p) { position_ = p; }
    void set_position(const math::Point2<int>& p) { position_ = {float(p.x()), float(p.y())}; }
    const math::Point2<float>& position() const { return position_; }
    math::Point2<int> int_position() const; // rounded half away from zero

    void set_color(const Sexy::Color& color) { color_ = color; }
    const Sexy::Color& color() const { return color_; }
    void set_alpha(float alpha); // clamped into [0, 1], stored as 0..255
    float alpha() const { return float(color_.mAlpha) / 255.0f; }
    void set_draw_mode(int mode) { draw_mode_ = mode; }
    int draw_mode() const { return draw_mode_; }
    void set_color_operation(int op) { color_operation_ = op; }
    void set_alpha_operation(int op) { alpha_operation_ = op; }
    int color_operation() const { return color_operation_; }
    int alpha_operation() const { return alpha_operation_; }

    void set_scale_x(float sx) { scale_x_ = sx < 0 ? 0 : sx; }
    void set_scale_y(float sy) { scale_y_ = sy < 0 ? 0 : sy; }
    float scale_x() const { return scale_x_; }
    float scale_y() const { return scale_y_; }
    // An angle of 0 keeps the centre; another one takes (centre_x, centre_y) when it differs.
    void set_angle(float angle, float centre_x, float centre_y);
    float angle() const { return angle_; }
    math::Point2<float> centre() const; // relative to the image's top-left; (0, 0) when none
    bool has_centre() const { return centre_ != nullptr; }

    void set_corners(const math::Point2<float>& tl, const math::Point2<float>& tr, const math::Point2<float>& br,
                     const math::Point2<float>& bl);
    bool corners(Corners& out) const; // false, nothing copied, outside corner mode
    bool corner_mode() const { return corner_mode_; }
    // Outside corner mode and with an image: the corners of the rectangle the image covers now.
    void corners_from_layout();
    // In corner mode the crossing of the diagonals (unless parallel), else the unscaled image's centre.
    math::Point2<float> visual_centre() const;

private:
    void draw_image(Sexy::Graphics& g);

    std::shared_ptr<Sexy::Image> image_;
    int32_t draw_mode_ = 0;
    int32_t color_operation_ = 4;
    int32_t alpha_operation_ = 4;
    math::Point2<float> position_;
    Sexy::Color color_{255, 255, 255, 255};
    float scale_x_ = 1, scale_y_ = 1;
    float angle_ = 0;
    std::unique_ptr<math::Point2<float>> centre_;
    math::Point2<float> corners_[4];
    bool corner_mode_ = false;
};

} // namespace tovak::popcap_game
