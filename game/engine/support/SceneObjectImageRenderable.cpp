/*
 * Draws one picture at a rounded position, tinted by an alpha, and tests points against the
 * rectangle it covers. shown_size gives both drawing and hit testing their extent, so stretching
 * the picture resizes its hit area with it. Without a picture the size is 0 x 0, no point hits and
 * nothing is drawn.
 */
#include "game/engine/support/SceneObjectImageRenderable.h"

#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "tovak/Math.h"

namespace tovak::popcap_game::kr_engine {

void SceneObjectImageRenderable::set_image(std::shared_ptr<Sexy::Image> image, const math::Dimensions2<int>& shown)
{
    image_ = std::move(image);
    shown_ = shown;
}

math::Dimensions2<int> SceneObjectImageRenderable::shown_size() const
{
    if (!image_)
        return {0, 0};
    // The width alone decides: a negative one, such as the -1 that the one-argument set_image
    // passes, selects the picture's own size.
    return shown_.width() < 0 ? math::Dimensions2<int>(image_->GetWidth(), image_->GetHeight()) : shown_;
}

math::Dimensions2<int> SceneObjectImageRenderable::dimensions() { return shown_size(); }

bool SceneObjectImageRenderable::hit_test(const math::Point2<int>& point)
{
    if (!image_)
        return false;
    // The position refinements answer: an aligned one takes its offset off the point first.
    const math::Point2<float> at = position();
    const int left = math::round_to_int(at.x());
    const int top = math::round_to_int(at.y());
    const math::Dimensions2<int> size = shown_size();
    // Left and top edges are inside, right and bottom are not: at left 10 with width 5, x from 10
    // to 14 hits.
    return point.x() >= left && point.y() >= top && point.x() < left + size.width() && point.y() < top + size.height();
}

void SceneObjectImageRenderable::draw(Sexy::Graphics& g)
{
    if (!image_)
        return;
    g.PushState();
    g.SetColor(Sexy::Color(255, 255, 255, math::round_to_int(alpha_ * 255.0f)));
    g.SetColorizeImages(true);
    const math::Dimensions2<int> size = shown_size();
    const int x = math::round_to_int(position_.x());
    const int y = math::round_to_int(position_.y());
    if (size.width() == image_->GetWidth() && size.height() == image_->GetHeight())
        g.DrawImage(image_.get(), x, y);
    else
        g.DrawImage(image_.get(), x, y, size.width(), size.height());
    g.PopState();
}

} // namespace tovak::popcap_game::kr_engine
