#include "game/engine/support/SceneObjectImageRenderable.h"

#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "tovak/Math.h"

namespace tovak::popcap_game::kr_engine {

math::Dimensions2<int> SceneObjectImageRenderable::dimensions()
{
    return image_ ? math::Dimensions2<int>(image_->GetWidth(), image_->GetHeight()) : math::Dimensions2<int>(0, 0);
}

bool SceneObjectImageRenderable::hit_test(const math::Point2<int>& point)
{
    if (!image_)
        return false;
    const int left = math::round_to_int(position_.x());
    const int top = math::round_to_int(position_.y());
    return point.x() >= left && point.y() >= top && point.x() < left + image_->GetWidth() &&
           point.y() < top + image_->GetHeight();
}

void SceneObjectImageRenderable::draw(Sexy::Graphics& g)
{
    if (!image_)
        return;
    g.PushState();
    g.SetColor(Sexy::Color(255, 255, 255, math::round_to_int(alpha_ * 255.0f)));
    g.SetColorizeImages(true);
    g.DrawImage(image_.get(), math::round_to_int(position_.x()), math::round_to_int(position_.y()));
    g.PopState();
}

} // namespace tovak::popcap_game::kr_engine
