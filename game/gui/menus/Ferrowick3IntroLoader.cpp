/*
 * Plays the intro's animation inside a text render control and decides when it is over. The loader
 * makes an FW3Intro from an animation that is already loaded, and FW3AnimLoader passes that
 * animation on to the control. The constructor stretches it over the screen where fit_intro says
 * so, update attaches the skip button when loading is done, and is_finished looks at the button
 * and then at the player's time.
 */
#include "game/gui/menus/Ferrowick3IntroLoader.h"

#include "game/engine/objects/MovieSkipControl.h"
#include "game/engine/support/MovieSceneObjectRenderable.h"
#include "game/gui/base/MenuIntroBackgoundControl.h"

#include "animation/render/AnimationRender.h"
#include "resources/GameResources.h"
#include "tovak/popcap/gui/Animation3D.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/TextRenderControl.h"

namespace tovak::popcap_game::kr_engine {

namespace {

// The one animation of the intro, whatever name is asked.
class FW3AnimLoader : public popcap::AnimationLoader {
public:
    explicit FW3AnimLoader(std::shared_ptr<popcap::a3d::Animation> animation) : animation_(std::move(animation)) {}
    std::shared_ptr<popcap::a3d::Animation> load(const std::string& name) override
    {
        (void)name;
        // The path handed to the text render control therefore does not choose which animation is
        // played.
        return animation_;
    }

private:
    std::shared_ptr<popcap::a3d::Animation> animation_;
};

} // namespace

// Each axis gets its own factor, so the proportions may change. Bounds of 800 by 600 on a screen
// of 1200 by 750 give 1.5 across and 1.25 down. When it returns false, out is left untouched.
bool fit_intro(const math::Point2<float>& position, float scale, const popcap::a3d::Bounds& bounds,
               const math::Dimensions2<int>& screen, const math::Dimensions2<int>& reference,
               const math::Point2<int>& offset, IntroFit& out)
{
    const int w = screen.width(), h = screen.height();
    const float bw = bounds.right - bounds.left, bh = bounds.bottom - bounds.top;
    // Bounds without width or height (or inverted ones) leave the animation as it is placed: the
    // scale would divide by zero or never grow to cover the screen.
    if (w == reference.width() || h == reference.height() || !(bw > 0) || !(bh > 0) || w <= 0 || h <= 0)
        return false;
    float kx = float(w) / bw, ky = float(h) / bh;
    // Rounding in the division can leave the product just short of the screen, which would show a
    // gap at the edge. Each step widens the picture by bw / w: 800 / 1200, or about two thirds of
    // a pixel.
    while (bw * kx < float(w))
        kx += 1.0f / float(w);
    while (bh * ky < float(h))
        ky += 1.0f / float(h);
    out.x = position.x() + float(offset.x()) + bounds.left;
    out.y = position.y() + float(offset.y()) + bounds.top;
    // The factors multiply the scale the animation already has: 0.5 with a factor of 1.5 becomes
    // 0.75.
    out.scale_x = scale * kx;
    out.scale_y = scale * ky;
    return true;
}

// intro_ gets a raw pointer to the loader, so animations_ is declared before it: made earlier and
// destroyed later.
FW3Intro::FW3Intro(popcap::Control& parent, const std::string& animation_path,
                   std::shared_ptr<popcap::a3d::Animation> animation, std::weak_ptr<GameResources> resources)
    : animations_(std::make_shared<FW3AnimLoader>(std::move(animation)))
{
    const std::shared_ptr<GameResources> held = resources.lock();
    intro_ = std::make_shared<popcap::TextRenderControl>(&parent, std::make_shared<FW3FontLoader>(held), animation_path,
                                                         animations_.get(), nullptr);
    skip_ = std::make_shared<MovieSkipControl>(held);
    intro_->set_dimensions(parent.dimensions());
    const popcap::GuiHost& host = popcap::GuiHost::get();
    // Without a player there is nothing to fit, and is_finished reports the end at once.
    if (const std::shared_ptr<popcap::a3d::AnimationRender>& player = intro_->player()) {
        float x = 0, y = 0;
        player->position(x, y);
        IntroFit fit;
        if (fit_intro({x, y}, player->scale(), player->bounds(), {host.width(), host.height()}, host.reference_size(),
                      host.screen_offset(), fit)) {
            player->set_position(fit.x, fit.y);
            player->set_scale(fit.scale_x, fit.scale_y, 1.0f);
        }
    }
    // Only sized here. The button joins the tree in update.
    skip_->set_dimensions(intro_->dimensions());
}

FW3Intro::~FW3Intro()
{
    // The skip button is a child of intro_, so it is taken off before intro_ itself is detached.
    skip_->remove_from_parent();
    intro_->remove_from_parent();
}

void FW3Intro::update(float seconds)
{
    (void)seconds; // the animation advances as a control
    // The parent test makes this happen once, although update runs again and again.
    if (!skip_->parent() && popcap::GuiHost::get().loading_progress() >= 1.0f)
        intro_->add_child(skip_.get());
}

bool FW3Intro::is_finished(float* overrun, bool* skipped)
{
    // Checked before the time, so a skip wins even when the animation has ended too. overrun is
    // not written in this case, and without a player neither output is, so a caller should set
    // both beforehand.
    if (skip_->skip_requested()) {
        if (skipped)
            *skipped = true;
        return true;
    }
    const std::shared_ptr<popcap::a3d::AnimationRender>& player = intro_->player();
    if (!player)
        return true;
    // The time played past the end: at 5.25 of a length of 5 it is 0.25. Exactly at the end it is
    // 0, which already counts as finished.
    const float over = player->time() - player->length();
    if (over < 0)
        return false;
    if (overrun)
        *overrun = over;
    if (skipped)
        *skipped = false;
    return true;
}

bool FW3Intro::skip(bool has_background)
{
    (void)has_background;
    return false;
}

// The control is kept by reference and becomes the parent of each intro made, so it must outlive
// the loader and its intros.
Ferrowick3IntroLoader::Ferrowick3IntroLoader(gui::MenuIntroBackgoundControl& control, std::string intro_data,
                                             std::string intro_name, std::weak_ptr<GameResources> resources)
    : MainIntroSimpleLoader(std::move(intro_data), std::move(intro_name)), control_(control),
      resources_(std::move(resources))
{}

std::shared_ptr<gui::BaseIntro> Ferrowick3IntroLoader::make_intro(std::shared_ptr<popcap::a3d::Animation> animation)
{
    return std::make_shared<FW3Intro>(control_, path(), std::move(animation), resources_);
}

void Ferrowick3IntroLoader::collect_resources(resources::Group& group) const
{
    MainIntroSimpleLoader::collect_resources(group);
    // If the resources are already gone, only what the base class collects is added.
    if (const std::shared_ptr<GameResources> catalogue = resources_.lock()) {
        catalogue->add_fonts(group);
        MovieSkipControl::collect_resources(*catalogue, group);
    }
}

} // namespace tovak::popcap_game::kr_engine
