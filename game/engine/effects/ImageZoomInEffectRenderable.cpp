/*
 * Magnifies a picture around a target point while a countdown runs from the duration to zero. The
 * constructor fixes the target once, update only shortens the countdown, and draw derives
 * position, scale and alpha from it. Nothing is accumulated between frames, so draw can be
 * repeated without moving the zoom on.
 */
#include "game/engine/effects/ImageZoomInEffectRenderable.h"

#include "game/engine/effects/EffectFrame.h"

#include "media/ImageDrawing.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/Math.h"

namespace tovak::popcap_game::kr_engine {

ImageZoomInEffectRenderable::ImageZoomInEffectRenderable(std::shared_ptr<Sexy::MemoryImage> picture, float duration,
                                                         float fade_time, float zoom, const math::Point2<int>& target)
    : picture_(std::move(picture)), duration_(duration), remaining_(duration), fade_time_(fade_time), zoom_(zoom),
      target_(float(target.x()), float(target.y()))
{
    const math::Dimensions2<int> screen = effect_screen_size();
    const float w = float(screen.width()), h = float(screen.height());
    // On an 800 x 600 screen a zoom of 0.5 gives a 400 x 300 rectangle, and a target of (700, 100)
    // moves to (600, 150). The left and top checks come last, so those sides win when the
    // rectangle is larger than the screen.
    const float zw = float(math::round_to_int(zoom * w));
    const float zh = float(math::round_to_int(zw / w * h));
    const float hw = zw * 0.5f, hh = zh * 0.5f;
    float x = target_.x(), y = target_.y();
    if (x + hw > w)
        x = w - hw;
    if (y + hh > h)
        y = h - hh;
    if (x - hw < 0)
        x = hw;
    if (y - hh < 0)
        y = hh;
    target_ = {x, y};
    if (duration <= 0)
        kill();
}

ImageZoomInEffectRenderable::~ImageZoomInEffectRenderable() = default;

void ImageZoomInEffectRenderable::update(float dt)
{
    remaining_ -= capped_effect_step(dt);
    if (remaining_ < 0)
        remaining_ = 0;
}

void ImageZoomInEffectRenderable::draw(Sexy::Graphics& g)
{
    const math::Dimensions2<int> screen = effect_screen_size();
    const Sexy::Color saved = g.mColor;
    // The picture is blended over this black, which is what turns its falling alpha into a fade to
    // black.
    g.SetColor(Sexy::Color(0, 0, 0, 255));
    g.FillRect(0, 0, screen.width(), screen.height());
    g.SetColor(saved);
    if (!picture_ || duration_ <= 0)
        return;
    const float p = 1 - remaining_ / duration_;
    const float iw = float(picture_->mWidth), ih = float(picture_->mHeight);
    const int zoomed = math::round_to_int(zoom_ * iw);
    // The final magnification: a picture 800 wide at zoom 0.5 gives 800 / 400 = 2.
    const float k = zoomed > 0 ? iw / float(zoomed) : 1;
    const float cx = float(screen.width()) / 2, cy = float(screen.height()) / 2;
    const float m = 1 + p * (k - 1);
    // Corners are scaled about the screen centre and then shifted so that the target slides to
    // that centre. With k = 2, a centre of 400 and a target of 600, the end offset is 0 and the
    // target lands on 200 * 2 + 0 = 400.
    const float ox = cx + (cx - target_.x()) * k * p, oy = cy + (cy - target_.y()) * k * p;
    const float c[4][2] = {{-cx, -cy}, {iw - cx, -cy}, {iw - cx, ih - cy}, {-cx, ih - cy}};
    float quad[4][2];
    for (int i = 0; i < 4; ++i) {
        quad[i][0] = c[i][0] * m + ox;
        quad[i][1] = c[i][1] * m + oy;
    }
    // With a fade time of 1 and 0.25 left the alpha is 0.25; at 0 left only the black remains.
    const float a = fade_time_ > remaining_ && fade_time_ > 0 ? remaining_ / fade_time_ : 1;
    picture_->mRenderTargetDrawing = false;
    popcap::draw_image_quad_alpha(picture_.get(), &g, quad, a);
}

} // namespace tovak::popcap_game::kr_engine
