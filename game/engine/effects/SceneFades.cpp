/*
 * Implements three covers for a scene change: a fade to black, a fade from black, and a screenshot
 * fading out above a black rectangle. Each update shortens a countdown and each draw turns what is
 * left into an alpha. The fade from black also passes a flag from draw to update, and the
 * screenshot cover asks the game in both whether it is still preparing.
 */
#include "game/engine/effects/EffectFrame.h"
#include "game/engine/effects/FadeInCurrentSceneRenderable.h"
#include "game/engine/effects/FadeOutCurrentSceneRenderable.h"
#include "game/engine/effects/SceneChangeGame.h"
#include "game/engine/effects/ShowSceneRenderable.h"

#include "sexy/Graphics.h"
#include "tovak/Math.h"

namespace tovak::popcap_game::kr_engine {

namespace {

// Fills the screen in black at the alpha, putting the graphics' colour back.
void fill_screen_black(Sexy::Graphics& g, int alpha)
{
    const Sexy::Color saved = g.mColor;
    const math::Dimensions2<int> size = effect_screen_size();
    g.SetColor(Sexy::Color(0, 0, 0, alpha));
    g.FillRect(0, 0, size.width(), size.height());
    g.SetColor(saved);
}

int alpha_of(float fraction) { return math::round_to_int(fraction * 255.0f); }

} // namespace

void FadeOutCurrentSceneRenderable::update(float dt)
{
    if (is_finished() || !(remaining_ > 0))
        return;
    remaining_ -= dt;
    if (remaining_ < 0)
        remaining_ = 0;
}

void FadeOutCurrentSceneRenderable::draw(Sexy::Graphics& g)
{
    if (duration_ <= 0)
        return;
    fill_screen_black(g, alpha_of(1 - remaining_ / duration_));
}

void FadeInCurrentSceneRenderable::update(float dt)
{
    // The step that arrives before the first draw is dropped, however long it is.
    if (!drawn_since_update_ || is_finished())
        return;
    remaining_ -= dt;
    if (remaining_ < 0)
        remaining_ = 0;
    // Cleared so that several updates between two draws take off only one step.
    drawn_since_update_ = false;
}

void FadeInCurrentSceneRenderable::draw(Sexy::Graphics& g)
{
    drawn_since_update_ = true;
    if (duration_ <= 0)
        return;
    fill_screen_black(g, alpha_of(remaining_ / duration_));
}

// The screenshot's fader goes from alpha 1 to 0 and must kill itself, because is_finished waits
// for its death. Without a wait the total is 1 rather than 0, which keeps the division in
// black_alpha valid.
ShowSceneRenderable::ShowSceneRenderable(std::shared_ptr<Sexy::Image> screenshot, SceneChangeGame* game,
                                         float fade_time, float wait)
    : game_(game), fader_(std::move(screenshot), 0, 1, 0, fade_time, true), wait_total_(wait > 0 ? wait : 1),
      wait_remaining_(wait > 0 ? wait : 0)
{}

void ShowSceneRenderable::update(float dt)
{
    if (is_finished())
        return;
    dt = capped_effect_step(dt);
    const bool preparing = game_ && game_->is_preparing_scene();
    if (!preparing && wait_remaining_ > 0) {
        wait_remaining_ -= dt;
        // is_finished compares the wait with exactly 0, so an overshoot must be clamped or the
        // effect would never end.
        if (wait_remaining_ < 0)
            wait_remaining_ = 0;
    }
    // The screenshot goes on fading while the game prepares; only the wait is held back.
    if (!fader_.is_dead())
        fader_.update(dt);
}

int ShowSceneRenderable::black_alpha() const
{
    if (game_ && game_->is_preparing_scene())
        return 255;
    // With a wait of 2 and 0.5 left, the alpha is 0.25 * 255, rounded to 64.
    return alpha_of(wait_remaining_ / wait_total_);
}

void ShowSceneRenderable::draw(Sexy::Graphics& g)
{
    const bool busy = game_ && game_->is_preparing_scene();
    const Sexy::Color saved = g.mColor;
    g.SetColor(Sexy::Color(0, 0, 0, black_alpha()));
    // The rectangle takes the screenshot's place and size, so it moves with set_position and
    // doesn't cover the screen beyond the picture.
    const math::Point2<int> at = fader_.int_position();
    const math::Point2<int> size = fader_.image_dimensions();
    g.FillRect(at.x(), at.y(), size.x(), size.y());
    g.SetColor(saved);
    if (!fader_.is_dead())
        fader_.draw_if_visible(g);
    if (busy)
        busy_effect_sleep();
}

} // namespace tovak::popcap_game::kr_engine
