/*
 * Zooms a picture of the old scene towards a lens centre and fades it out, either as a magnified
 * quad or through a fish-eye animation. Both effects share one clock, elapsed_, which advance
 * steps and holds before the fade while the game prepares. Eased progress and alpha are computed
 * from that clock at each use. The fish-eye effect also switches the game's updates off and on,
 * and needs an update to build its lens before a draw can show it.
 */
#include "game/engine/effects/EffectFrame.h"
#include "game/engine/effects/SceneChangeGame.h"
#include "game/engine/effects/ShowSceneFishEyeRenderable.h"
#include "game/engine/effects/ShowSceneZoomInRenderable.h"
#include "game/engine/effects/ZoomingSceneChangeRenderable.h"

#include "animation/FishEye.h"
#include "animation/render/AnimationRender.h"
#include "media/Graphics3D.h"
#include "media/ImageDrawing.h"
#include "media/RTImage.h"
#include "sexy/Image.h"
#include "tovak/Math.h"
#include "tovak/popcap/gui/Ease.h"

namespace tovak::popcap_game::kr_engine {

namespace {

float ease_quad(float t) { return popcap::ease(t, 3); } // the quadratic in-out

// Keeps the lens rectangle of w x h (h of the screen's aspect) around the centre on the screen, the
// low and top sides winning when it cannot.
math::Point2<float> clamp_lens_centre(math::Point2<float> c, uint32_t w)
{
    const math::Dimensions2<int> screen = effect_screen_size();
    const float sw = float(screen.width()), sh = float(screen.height());
    // On an 800 x 600 screen a lens 200 wide is 150 high, so a centre of (750, 30) moves to (700,
    // 75).
    const int h = math::round_to_int(sh * (float(w) / sw));
    float x = c.x(), y = c.y();
    if (x + float(w >> 1) > sw)
        x = sw - float(w) * 0.5f;
    if (y + float(h / 2) > sh)
        y = sh - float(h) * 0.5f;
    if (x - float(w >> 1) < 0)
        x = float(w) * 0.5f;
    if (y - float(h / 2) < 0)
        y = float(h) * 0.5f;
    return {x, y};
}

} // namespace

ZoomingSceneChangeRenderable::ZoomingSceneChangeRenderable(SceneChangeGame* game, std::shared_ptr<Sexy::Image> snapshot,
                                                           std::shared_ptr<Sexy::Image> overlay,
                                                           const math::Point2<int>& centre, uint32_t lens_width,
                                                           float time, float fade_time)
    : game_(game), snapshot_(std::move(snapshot)), overlay_(std::move(overlay)),
      centre_(float(centre.x()), float(centre.y())), lens_width_(lens_width), time_(time), fade_time_(fade_time)
{
    // This changes the caller's image itself, so its other holders see the flag too.
    if (snapshot_)
        snapshot_->mPremultiplied = false;
    centre_ = clamp_lens_centre(centre_, lens_width_);
}

bool ZoomingSceneChangeRenderable::preparing() const { return game_ && game_->is_preparing_scene(); }

bool ZoomingSceneChangeRenderable::is_finished() const { return elapsed_ >= time_ && !preparing(); }

// Capped steps, held at the start of the fade while preparing.
void ZoomingSceneChangeRenderable::advance(float dt)
{
    elapsed_ += capped_effect_step(dt);
    // With a time of 3 and a fade of 1 the clock stops at 2 while the game prepares, then runs on
    // to 3. If preparation is reported during the fade, the clock goes back to 2 and the picture
    // is opaque again.
    if (elapsed_ > time_ - fade_time_ && preparing())
        elapsed_ = time_ - fade_time_;
    if (elapsed_ > time_)
        elapsed_ = time_;
}

// Progress spans the whole time, fade included, so the picture keeps zooming while it fades. A
// time of 0 counts as complete.
float ZoomingSceneChangeRenderable::eased_progress() const { return time_ > 0 ? ease_quad(elapsed_ / time_) : 1.0f; }

float ZoomingSceneChangeRenderable::alpha() const
{
    // With a time of 3 and a fade of 1, an elapsed time of 2.25 gives 0.75. Without a fade time
    // the alpha stays 1 to the end.
    if (elapsed_ > time_ - fade_time_ && !preparing() && fade_time_ > 0)
        return 1 - (elapsed_ - (time_ - fade_time_)) / fade_time_;
    return 1;
}

void ZoomingSceneChangeRenderable::draw_overlay(Sexy::Graphics& g)
{
    // The overlay ignores alpha(), so it stays at full strength while the picture below it fades.
    if (overlay_) {
        const math::Point2<int> at = effect_screen_offset();
        popcap::draw_image(overlay_.get(), &g, at.x(), at.y());
    }
    if (preparing())
        busy_effect_sleep();
}

ShowSceneZoomInRenderable::ShowSceneZoomInRenderable(SceneChangeGame* game, std::shared_ptr<Sexy::Image> snapshot,
                                                     std::shared_ptr<Sexy::Image> overlay,
                                                     const math::Point2<int>& centre, uint32_t lens_width, float time,
                                                     float fade_time)
    : ZoomingSceneChangeRenderable(game, std::move(snapshot), std::move(overlay), centre, lens_width, time, fade_time)
{}

void ShowSceneZoomInRenderable::update(float dt)
{
    if (!is_finished())
        advance(dt);
}

void ShowSceneZoomInRenderable::corners(float (&out)[4][2]) const
{
    const math::Dimensions2<int> screen = effect_screen_size();
    const float iw = snapshot_ ? float(snapshot_->mWidth) : 0, ih = snapshot_ ? float(snapshot_->mHeight) : 0;
    // The final magnification: a picture 800 wide and a lens of 200 give 4. A lens width of 0
    // gives 1, which moves the picture without enlarging it.
    const float r = lens_width_ ? iw / float(lens_width_) : 1;
    const float e = eased_progress();
    const float sx = float(screen.width()) / 2, sy = float(screen.height()) / 2;
    const float k = 1 + e * (r - 1);
    // The shift grows together with the scale so that the lens centre moves in a straight line to
    // the screen centre. With a screen centre of 400, a lens centre of 700 and r = 4, halfway
    // gives tx = -200 and k = 2.5, so the lens centre is drawn at -200 + 2.5 * 300 = 550; at the
    // end it is at 400.
    const float tx = sx + (sx - centre_.x()) * e * r, ty = sy + (sy - centre_.y()) * e * r;
    const float c[4][2] = {{-sx, -sy}, {iw - sx, -sy}, {iw - sx, ih - sy}, {-sx, ih - sy}};
    for (int i = 0; i < 4; ++i) {
        out[i][0] = tx + k * c[i][0];
        out[i][1] = ty + k * c[i][1];
    }
}

void ShowSceneZoomInRenderable::draw(Sexy::Graphics& g)
{
    if (snapshot_) {
        float quad[4][2];
        corners(quad);
        popcap::draw_image_quad_alpha(snapshot_.get(), &g, quad, alpha());
    }
    draw_overlay(g);
}

ShowSceneFishEyeRenderable::ShowSceneFishEyeRenderable(SceneChangeGame* game, std::shared_ptr<Sexy::Image> snapshot,
                                                       std::shared_ptr<Sexy::Image> overlay,
                                                       const math::Point2<int>& centre, uint32_t lens_width, float time,
                                                       float fade_time)
    : ZoomingSceneChangeRenderable(game, std::move(snapshot), std::move(overlay), centre, lens_width, time, fade_time),
      target_(std::make_shared<Sexy::RTImage>())
{
    // This call is answered once, by update when the fade begins or otherwise by the destructor;
    // update_resumed_ prevents a second answer.
    if (game_)
        game_->enable_update(false);
}

ShowSceneFishEyeRenderable::~ShowSceneFishEyeRenderable()
{
    if (game_ && !update_resumed_)
        game_->enable_update(true);
}

void ShowSceneFishEyeRenderable::update(float dt)
{
    if (is_finished())
        return;
    advance(dt);
    // The lens is built on the first update, and tried again on later ones as long as no animation
    // comes back.
    if (snapshot_ && !lens_) {
        const int sw = snapshot_->mWidth, sh = snapshot_->mHeight;
        // The offsets are measured from the picture's middle with y turned upwards. For an 800 x
        // 600 picture and a centre of (700, 75) they are 300 and 225, and a lens of 200 gives a
        // factor of 0.75.
        const float ox = centre_.x() - float(sw / 2), oy = -(centre_.y() - float(sh / 2));
        const float factor = 1 - float(lens_width_) / float(sw);
        if (auto animation = popcap::a3d::build_fish_eye_animation(snapshot_, ox, oy, factor, time_, 15.0f, 15, 15)) {
            lens_ = std::make_shared<popcap::a3d::AnimationRender>();
            lens_->set_animation(std::move(animation));
        }
        const math::Dimensions2<int> screen = effect_screen_size();
        target_->set_size(screen.width(), screen.height());
    }
    if (lens_)
        lens_->set_time(time_ * eased_progress());
    // The clock held by advance sits exactly on this limit, so updates resume even if the game is
    // still preparing. An effect that is finished from the start never gets here and leaves the
    // call to the destructor.
    if (!update_resumed_ && elapsed_ >= time_ - fade_time_) {
        update_resumed_ = true;
        if (game_)
            game_->enable_update(true);
    }
}

void ShowSceneFishEyeRenderable::draw_lens(Sexy::Graphics& g)
{
    if (!lens_)
        return;
    const float tx = g.mTransX, ty = g.mTransY;
    // The lens is drawn without the caller's translation, which is put back afterwards for the
    // overlay.
    g.mTransX = 0;
    g.mTransY = 0;
    lens_->draw(g);
    g.mTransX = tx;
    g.mTransY = ty;
}

void ShowSceneFishEyeRenderable::draw(Sexy::Graphics& g)
{
    const float fade = alpha();
    if (fade >= 1) {
        draw_lens(g);
    } else if (lens_) {
        // While fading, the lens is first drawn into an off-screen target and then blended as one
        // flat picture, so one alpha applies to the whole. The clear removes the previous frame's
        // drawing.
        target_->clear();
        {
            // The inner block ends the drawing and destroys this graphics object before the target
            // is used as an image.
            Sexy::Graphics3D into(target_.get());
            target_->begin_draw(&into);
            lens_->draw(into);
            target_->end_draw();
        }
        const math::Point2<int> at = effect_screen_offset();
        popcap::draw_image_colored(target_.get(), &g, at.x(), at.y(), popcap::alpha_color(fade));
    }
    // Runs even without a lens, so the overlay and the sleep don't depend on the animation.
    draw_overlay(g);
}

} // namespace tovak::popcap_game::kr_engine
