/*
 * Draws one picture either from a layout (position, scale, angle) or onto four free corners.
 * Setting corners switches the object to corner mode, after which drawing takes its shape from
 * them alone and ignores the layout. Drawing puts the renderable's colour and alpha operations on
 * a 3-D graphics for the length of the call, then picks the simplest drawing function that fits
 * the current state.
 */
#include "game/render/ImageRenderable.h"

#include "media/Graphics3D.h"
#include "media/ImageDrawing.h"
#include "sexy/Image.h"
#include "tovak/Math.h"

#include <cmath>

namespace tovak::popcap_game {

ImageRenderable::ImageRenderable(std::shared_ptr<Sexy::Image> image, int deep_level) : image_(std::move(image))
{
    set_deep_level(deep_level);
}

ImageRenderable::~ImageRenderable() = default;

math::Point2<int> ImageRenderable::image_dimensions() const
{
    if (!image_)
        return {0, 0};
    return {image_->mWidth, image_->mHeight};
}

math::Point2<int> ImageRenderable::int_position() const
{
    return {math::round_to_int(position_.x()), math::round_to_int(position_.y())};
}

void ImageRenderable::set_alpha(float alpha)
{
    // Clamping first keeps the stored value within 0..255; the 0.5 rounds to nearest, so 0.5
    // becomes 128.
    alpha = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha);
    color_.mAlpha = static_cast<int>(alpha * 255.0f + 0.5f);
}

void ImageRenderable::set_angle(float angle, float centre_x, float centre_y)
{
    angle_ = angle;
    // Angle 0 leaves an earlier centre in place, and centre() goes on returning it.
    if (angle == 0)
        return;
    if (!centre_ || centre_->x() != centre_x || centre_->y() != centre_y)
        centre_ = std::make_unique<math::Point2<float>>(centre_x, centre_y);
}

math::Point2<float> ImageRenderable::centre() const { return centre_ ? *centre_ : math::Point2<float>(); }

void ImageRenderable::set_corners(const math::Point2<float>& tl, const math::Point2<float>& tr,
                                  const math::Point2<float>& br, const math::Point2<float>& bl)
{
    corners_[0] = tl;
    corners_[1] = tr;
    corners_[2] = br;
    corners_[3] = bl;
    corner_mode_ = true;
}

// On false the caller's array is left unchanged.
bool ImageRenderable::corners(Corners& out) const
{
    if (!corner_mode_)
        return false;
    for (int i = 0; i < 4; ++i)
        out[i] = corners_[i];
    return true;
}

// Fixes the present layout as corners, so a corner movement can start from where the picture
// stands. At x = 10, a picture 100 wide at scale 2 gets its right corners at x = 210. Corners
// already set are kept.
void ImageRenderable::corners_from_layout()
{
    if (corner_mode_ || !image_)
        return;
    const float x = position_.x(), y = position_.y();
    const float w = float(image_->mWidth) * scale_x_, h = float(image_->mHeight) * scale_y_;
    set_corners({x, y}, {x + w, y}, {x + w, y + h}, {x, y + h});
}

math::Point2<float> ImageRenderable::visual_centre() const
{
    if (corner_mode_) {
        // p + t * r (top-left towards bottom-right) against q + s * d (top-right towards bottom-left).
        const float px = corners_[0].x(), py = corners_[0].y();
        const float rx = corners_[2].x() - px, ry = corners_[2].y() - py;
        const float qx = corners_[1].x(), qy = corners_[1].y();
        const float dx = corners_[3].x() - qx, dy = corners_[3].y() - qy;
        // The cross product of the two diagonals; near zero they are parallel and have no single
        // crossing, so the code falls through to the layout. For corners (0,0), (10,0), (10,20),
        // (0,20) it is 400, t is 200 / 400 = 0.5, and the centre is (5, 10).
        const float cross = rx * dy - ry * dx;
        if (std::fabs(cross) >= 0.000001f) {
            const float t = ((qx - px) * dy - (qy - py) * dx) / cross;
            return {px + t * rx, py + t * ry};
        }
    }
    if (image_)
        return {position_.x() + float(image_->mWidth) / 2, position_.y() + float(image_->mHeight) / 2};
    return position_;
}

void ImageRenderable::draw(Sexy::Graphics& g)
{
    if (!image_)
        return;
    auto* g3 = dynamic_cast<Sexy::Graphics3D*>(&g);
    DWORD saved_color_op = 0, saved_alpha_op = 0;
    // The graphics is shared with whatever draws next, so its two operations are saved here and
    // put back after the picture.
    if (g3) {
        saved_color_op = g3->mColorOp;
        saved_alpha_op = g3->mAlphaOp;
        g3->mColorOp = DWORD(color_operation_);
        g3->mAlphaOp = DWORD(alpha_operation_);
    }
    if (color_.mAlpha > 0)
        draw_image(g);
    if (g3) {
        g3->mColorOp = saved_color_op;
        g3->mAlphaOp = saved_alpha_op;
    }
}

void ImageRenderable::draw_image(Sexy::Graphics& g)
{
    Sexy::Image* image = image_.get();
    if (corner_mode_) {
        const float quad[4][2] = {{corners_[0].x(), corners_[0].y()},
                                  {corners_[1].x(), corners_[1].y()},
                                  {corners_[2].x(), corners_[2].y()},
                                  {corners_[3].x(), corners_[3].y()}};
        popcap::draw_image_quad(image, &g, quad, color_, draw_mode_);
        return;
    }
    // Written as a negation, the test also turns away a NaN scale.
    if (!(scale_x_ > 0))
        return;
    const float w = float(image->mWidth), h = float(image->mHeight);
    const float x = position_.x(), y = position_.y();
    // At scale 1 no matrix is needed, and a rotation without a set centre goes to the function
    // that turns around the picture's middle.
    if (scale_x_ == 1 && scale_y_ == 1) {
        if (angle_ == 0)
            popcap::draw_image_colored(image, &g, x, y, color_, draw_mode_);
        else if (centre_)
            popcap::draw_image_rotated_colored(image, &g, x, y, color_, angle_, centre_->x(), centre_->y(), draw_mode_);
        else
            popcap::draw_image_rotated_centered(image, &g, x, y, color_, angle_, draw_mode_);
        return;
    }
    if (angle_ == 0) {
        popcap::draw_image_transformed(image, &g, x, y, scale_x_, scale_y_, color_, draw_mode_);
        return;
    }
    using M = Sexy::SexyMatrix3;
    // The centre counts in unscaled picture pixels, because scaling acts after the rotation. For a
    // 100 x 50 picture without a set centre it is (50, 25): the two rightmost moves cancel, the
    // picture turns around its middle, and at scale 2 that middle lands at (x + 100, y + 50).
    const math::Point2<float> c = centre_ ? *centre_ : math::Point2<float>(w / 2, h / 2);
    // Each step applies after the previous ones: the rightmost factor acts first.
    const M m = M::translation(x, y) * M::scaling(scale_x_, scale_y_) * M::translation(c.x(), c.y()) *
                M::rotation(-angle_) * M::translation(-c.x(), -c.y()) * M::translation(w / 2, h / 2);
    popcap::draw_image_matrix_colored(image, &g, m, color_, draw_mode_);
}

} // namespace tovak::popcap_game
