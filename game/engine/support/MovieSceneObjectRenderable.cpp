/*
 * Plays a scene object's animation through a text control as large as the GUI host, with phrases
 * loaded from a file beside the animation. The control exists while the object is inserted and
 * visible: insertion or showing creates it, hiding or killing releases it. Pause and resume
 * actions go to the control and are also remembered, so that a control created later starts in the
 * right state. Movies with alpha follow the object's placement, while the others are stretched
 * over the host.
 */
#include "game/engine/support/MovieSceneObjectRenderable.h"

#include "game/logic/Actions.h"
#include "game/logic/Constants.h"

#include "animation/render/AnimationRender.h"
#include "resources/GameResources.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/TextRenderControl.h"

namespace tovak::popcap_game::kr_engine {

// Drops the last ".txt" and whatever follows it, so "title.txt" asks for the font "title"; other
// ids pass unchanged.
std::string MovieFontLoader::font_id(const std::string& id)
{
    const size_t cut = id.rfind(".txt");
    return cut == std::string::npos ? id : id.substr(0, cut);
}

std::shared_ptr<Sexy::Font> MovieFontLoader::load(const std::string& id)
{
    return resources_ ? resources_->font(font_id(id)) : nullptr;
}

// Puts the phrases beside the animation: "intro.pam" leads to "intro_phrases.bin". A path without
// a dot gives an empty name, and create_movie_control then loads no phrases.
std::string MovieSceneObjectRenderable::phrases_file(const std::string& animation_path)
{
    const size_t dot = animation_path.rfind('.');
    if (dot == std::string::npos)
        return {};
    return animation_path.substr(0, dot) + "_phrases.bin";
}

MovieSceneObjectRenderable::MovieSceneObjectRenderable(std::string animation_id, bool have_alpha, int deep_level,
                                                       const std::string& animation_path,
                                                       logic::ActionDispatcher* dispatcher,
                                                       std::shared_ptr<GameResources> fonts,
                                                       std::shared_ptr<ObjectAnimationLoader> loader, bool paused)
    : Animation3dSceneObjectRenderable(std::move(animation_id), deep_level, std::move(loader)), dispatcher_(dispatcher),
      fonts_(std::move(fonts)), paused_(paused ? 1 : 0), have_alpha_(have_alpha ? 1 : 0)
{
    const std::string file = phrases_file(animation_path);
    // Just the path is settled here; the phrases are loaded anew for each control.
    phrases_path_ = file.empty() ? file : popcap::Skin::localized_file(file);
}

MovieSceneObjectRenderable::MovieSceneObjectRenderable(std::shared_ptr<popcap::a3d::Animation> animation,
                                                       bool have_alpha, int deep_level,
                                                       const std::string& animation_path,
                                                       logic::ActionDispatcher* dispatcher,
                                                       std::shared_ptr<GameResources> fonts, bool paused)
    : Animation3dSceneObjectRenderable(std::move(animation), deep_level), dispatcher_(dispatcher),
      fonts_(std::move(fonts)), paused_(paused ? 1 : 0), have_alpha_(have_alpha ? 1 : 0)
{
    const std::string file = phrases_file(animation_path);
    phrases_path_ = file.empty() ? file : popcap::Skin::localized_file(file);
}

MovieSceneObjectRenderable::~MovieSceneObjectRenderable() = default;

// Works from position_ and scale_, which create_movie_control fills before its call. Repeating it
// from update lets a changed local-to-screen mapping reach a running movie.
void MovieSceneObjectRenderable::place_animation()
{
    const math::Point2<float> at = local_to_screen(position_);
    const math::Dimensions2<float> size = local_to_screen_size(math::Dimensions2<float>(scale_, scale_));
    player()->set_position(at.x(), at.y());
    player()->set_scale(size.width(), size.height(), 1.0f);
}

void MovieSceneObjectRenderable::update(float)
{
    if (control_ && have_alpha_)
        place_animation();
}

void MovieSceneObjectRenderable::on_inserted()
{
    // Without a dispatcher the movie hears no pause or resume, and its control is created but not
    // announced. The handlers capture a plain this, so the registrator holding them is dropped in
    // on_kill.
    if (dispatcher_) {
        registrations_ = std::make_shared<logic::PacketActionRegistrator>(dispatcher_);
        registrations_->add(ids::pause, [this](const logic::BaseAction& a) { on_pause_action(a); });
        registrations_->add(ids::resume, [this](const logic::BaseAction& a) { on_pause_action(a); });
    }
    if (is_visible())
        create_movie_control();
}

void MovieSceneObjectRenderable::on_pause_action(const logic::BaseAction& action)
{
    const bool pause = action.id == ids::pause;
    if (control_) {
        if (pause)
            control_->pause();
        else
            control_->resume();
    }
    // Stored even when there is no control, so a movie paused while hidden is still paused when
    // shown.
    paused_ = pause ? 1 : 0;
}

void MovieSceneObjectRenderable::on_kill()
{
    control_.reset();
    registrations_.reset();
}

// Showing again builds a new control, which picks up at current_time() instead of the beginning.
void MovieSceneObjectRenderable::on_visibility_changed()
{
    if (is_visible())
        create_movie_control();
    else
        control_.reset();
}

// An existing control is kept, so being called from both insertion and showing does not create a
// second one.
void MovieSceneObjectRenderable::create_movie_control()
{
    if (control_)
        return;
    animation(); // loads a lazy animation
    const popcap::GuiHost& host = popcap::GuiHost::get();
    control_ = std::make_shared<popcap::TextRenderControl>(std::make_shared<MovieFontLoader>(fonts_), nullptr);
    control_->set_dimensions(math::Dimensions2<int>(host.width(), host.height()));
    position_ = position();
    scale_ = scale();
    if (have_alpha_) {
        place_animation();
    } else {
        // Stretching applies when both host sizes differ from the layout's. Bounds of 800 by 600
        // on a 1024 by 768 host give a factor of 1.28 each way.
        const int w = host.width(), h = host.height();
        const math::Dimensions2<int> design = host.layout_size();
        const popcap::a3d::Bounds b = player()->bounds();
        const float bw = b.right - b.left, bh = b.bottom - b.top;
        // Bounds without width or height (or inverted) leave the movie as it is placed.
        if (w != design.width() && h != design.height() && bw > 0 && bh > 0 && w > 0 && h > 0) {
            float sx = float(w) / bw, sy = float(h) / bh;
            // Float rounding can leave the scaled movie slightly short of the host's edge; small
            // increments raise the factor until the side is covered.
            while (bw * sx < float(w))
                sx += 1.0f / float(w);
            while (bh * sy < float(h))
                sy += 1.0f / float(h);
            const math::Point2<int> o = host.screen_offset();
            player()->set_position(position_.x() + float(o.x()) - b.left, position_.y() + float(o.y()) - b.top);
            player()->set_scale(scale_ * sx, scale_ * sy, 1.0f);
        }
    }
    control_->set_player(player());
    if (!phrases_path_.empty())
        control_->load_phrases(phrases_path_);
    control_->set_time(current_time());
    if (paused_)
        control_->pause();
    // Sent last, so whoever receives the control finds its player, phrases, time and pause state
    // already set. The action carries a raw pointer, while control_ keeps the owning reference
    // here.
    if (dispatcher_)
        dispatcher_->dispatch(AttachControlAction(control_.get(), 2, 2147483646));
}

} // namespace tovak::popcap_game::kr_engine
