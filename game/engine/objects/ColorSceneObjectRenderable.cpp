/*
 * Fills one rectangle at a whole-pixel position and puts the graphics colour back afterwards.
 */
#include "game/engine/objects/ColorSceneObjectRenderable.h"

#include "sexy/Graphics.h"
#include "tovak/Math.h"
#include "tovak/popcap/gui/GuiHost.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

// The size is read once; a later change of the host's size is not followed.
ColorSceneObjectRenderable::ColorSceneObjectRenderable()
    : size_(popcap::GuiHost::get().width(), popcap::GuiHost::get().height())
{}

void ColorSceneObjectRenderable::set_position(const math::Point2<float>& p)
{
    // Fractions are lost here, also for set_x() and set_y(): at x 10, adding 0.4 gives 10 again,
    // however often it is repeated.
    set_position(math::Point2<int>(math::round_to_int(p.x()), math::round_to_int(p.y())));
}

void ColorSceneObjectRenderable::set_alpha(float alpha) { alpha_ = std::clamp(alpha, 0.0f, 1.0f); }

bool ColorSceneObjectRenderable::hit_test(const math::Point2<int>& p)
{
    // At x 10 with a width of 100, 10 to 109 hit and 110 does not.
    return p.x() >= position_.x() && p.x() < position_.x() + size_.width() && p.y() >= position_.y() &&
           p.y() < position_.y() + size_.height();
}

void ColorSceneObjectRenderable::draw(Sexy::Graphics& g)
{
    const Sexy::Color saved = g.mColor;
    Sexy::Color fill = fill_;
    // A fill alpha of 150 at alpha 0.5 is drawn with 75.
    if (alpha_ != 1.0f)
        fill.mAlpha = math::round_to_int(float(fill.mAlpha) * alpha_);
    g.SetColor(fill);
    g.FillRect(position_.x(), position_.y(), size_.width(), size_.height());
    g.SetColor(saved);
}

} // namespace tovak::popcap_game::kr_engine
