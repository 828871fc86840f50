/*
 * Bodies of the two plain renderables; the fill is drawn and hit-tested from one rounded position
 * and size.
 */
#include "game/engine/objects/StandInRenderables.h"

#include "game/engine/objects/objects_local.h"

#include "sexy/Graphics.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

void BlankObjectRenderable::set_alpha(float alpha)
{
    // Adding a half makes the cast round to nearest: 0.5 gives 127.5 + 0.5 = 128.
    color_.mAlpha = static_cast<int>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
}

math::Point2<int> BlankObjectRenderable::int_position() const { return round_point(position_); }

void FillObjectRenderable::draw(Sexy::Graphics& g)
{
    if (fill_.mAlpha <= 0)
        return;
    const math::Point2<int> p = int_position();
    g.PushState();
    g.SetColor(fill_);
    g.FillRect(p.x(), p.y(), size_.width(), size_.height());
    g.PopState();
}

bool FillObjectRenderable::hit_test_untransformed(const math::Point2<int>& point)
{
    const math::Point2<int> p = int_position();
    // The right and bottom edges are outside, so a zero size is never hit.
    return point.x() >= p.x() && point.y() >= p.y() && point.x() < p.x() + size_.width() &&
           point.y() < p.y() + size_.height();
}

} // namespace tovak::popcap_game::kr_engine
