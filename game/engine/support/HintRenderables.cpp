/*
 * Moves, fades and draws the hint pointers. The base class holds the target and the fade, and the
 * two animated hints run its update first, then hand the time step to an animation renderable they
 * own and draw through.
 */
#include "game/engine/support/HintRenderables.h"

#include "game/render/Animation3DRenderable.h"
#include "resources/GameResources.h"

#include <cmath>

namespace tovak::popcap_game::kr_engine {

math::Point2<int> BaseHintRenderable::position() const
{
    // lround rounds halves away from zero: 10.5 becomes 11 and -10.5 becomes -11.
    return {static_cast<int>(std::lround(target_.x())), static_cast<int>(std::lround(target_.y()))};
}

void BaseHintRenderable::update(float dt)
{
    if (!finish_ || is_dead())
        return;
    // With dt 0.05 the fade loses 0.2 a call, so a finishing hint dies after about five calls.
    fade_ -= dt / fade_time;
    if (fade_ <= 0) {
        fade_ = 0;
        kill();
    }
}

Animation3DHintRenderable::Animation3DHintRenderable(std::shared_ptr<popcap::a3d::Animation> animation)
    : animation_(std::move(animation)), shown_(std::make_unique<Animation3DRenderable>())
{
    shown_->set_animation(animation_);
}

// Defined here because the header only forward-declares Animation3DRenderable, and unique_ptr
// needs the whole type to delete it.
Animation3DHintRenderable::~Animation3DHintRenderable() = default;

void Animation3DHintRenderable::set_target_position(float x, float y)
{
    BaseHintRenderable::set_target_position(x, y);
    shown_->set_position(math::Point2<float>(x, y));
}

void Animation3DHintRenderable::update(float dt)
{
    BaseHintRenderable::update(dt);
    shown_->update(dt);
}

void Animation3DHintRenderable::draw(Sexy::Graphics& g) { shown_->draw(g); }

Ferrowick3HintRenderable::Ferrowick3HintRenderable() : shown_(std::make_unique<Animation3DRenderable>()) {}

Ferrowick3HintRenderable::~Ferrowick3HintRenderable() = default;

void Ferrowick3HintRenderable::load_animations(const GameResources& resources)
{
    pointer_ = resources.animation("game/hint_anim");
    star_ = resources.animation("game/hint_anim_star");
    track_ = resources.animation("game/hint_anim_track");
    shown_->set_animation(pointer_);
}

void Ferrowick3HintRenderable::update(float dt)
{
    BaseHintRenderable::update(dt);
    // The target is copied at each update, so a newly set one shows from the next update on.
    shown_->set_position(target_position());
    shown_->update(dt);
}

void Ferrowick3HintRenderable::draw(Sexy::Graphics& g)
{
    if (pointer_)
        shown_->draw(g);
}

} // namespace tovak::popcap_game::kr_engine
