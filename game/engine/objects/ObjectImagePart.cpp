/*
 * Draws one tinted image plain, scaled or turned, choosing the Graphics call that fits the stored
 * placement. The setters bring alpha and scale into range first, so draw only has to skip the
 * values that leave nothing to show.
 */
#include "game/engine/objects/ObjectImagePart.h"

#include "game/engine/objects/objects_local.h"

#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "sexy/Rect.h"
#include "sexy/SexyMatrix3.h"

#include <algorithm>
#include <cmath>

namespace tovak::popcap_game::kr_engine {

math::Point2<int> ObjectImagePart::position() const { return round_point(position_); }

void ObjectImagePart::set_alpha(float a)
{
    // An alpha of 0.5 gives 127.5 + 0.5 = 128, which alpha() reads back as 128 / 255, about 0.502.
    a = std::clamp(a, 0.0f, 1.0f);
    color_.mAlpha = static_cast<int>(a * 255.0f + 0.5f);
}

void ObjectImagePart::set_scale(float sx, float sy)
{
    // A negative scale becomes 0, which draw skips, so a negative value hides the image and never
    // mirrors it.
    scale_x_ = std::max(sx, 0.0f);
    scale_y_ = std::max(sy, 0.0f);
}

void ObjectImagePart::set_rotation(float angle, float cx, float cy)
{
    angle_ = angle;
    // A zero angle keeps the earlier centre, so rotation_center() can still return it after the
    // turn has ended.
    if (angle == 0.0f)
        return;
    const math::Point2<float> c(cx, cy);
    if (!center_ || !(*center_ == c))
        center_ = c;
}

void ObjectImagePart::draw(Sexy::Graphics& g) const
{
    if (!image || color_.mAlpha <= 0 || scale_x_ <= 0 || scale_y_ <= 0)
        return;
    const int w = image->GetWidth(), h = image->GetHeight();
    if (w <= 0 || h <= 0)
        return;
    // The tint and draw mode set here last until PopState, so they do not leak into what is drawn
    // next.
    g.PushState();
    g.SetColor(color_);
    g.SetColorizeImages(true);
    g.SetDrawMode(draw_mode);
    const math::Point2<int> p = position();
    if (angle_ != 0.0f) {
        // The image's own centre turned about the rotation centre, in image pixels then scaled.
        const math::Point2<float> c = rotation_center();
        const float hx = w / 2.0f, hy = h / 2.0f;
        Sexy::SexyMatrix3 m = Sexy::SexyMatrix3::translation(c.x() * scale_x_, c.y() * scale_y_) *
                              Sexy::SexyMatrix3::rotation(angle_) *
                              Sexy::SexyMatrix3::translation(-c.x() * scale_x_, -c.y() * scale_y_) *
                              Sexy::SexyMatrix3::translation(hx * scale_x_, hy * scale_y_) *
                              Sexy::SexyMatrix3::scaling(scale_x_, scale_y_);
        // The turned image gets the unrounded position, the other two branches the rounded one: x
        // = 10.5 stays 10.5 here but becomes 11 there.
        g.DrawImageMatrix(image.get(), m, position_.x(), position_.y(), Sexy::Rect(0, 0, w, h));
    } else if (scale_x_ != 1.0f || scale_y_ != 1.0f) {
        g.DrawImage(image.get(), p.x(), p.y(), static_cast<int>(std::lround(w * scale_x_)),
                    static_cast<int>(std::lround(h * scale_y_)));
    } else {
        g.DrawImage(image.get(), p.x(), p.y());
    }
    g.PopState();
}

} // namespace tovak::popcap_game::kr_engine
