/*
 * Puts an animation player behind the interface of a movable renderable. The player alone holds
 * position, scale and time, so the getters ask it and no second copy can drift from it. Setting
 * one axis reads the other back from the player first, since it takes both together.
 */
#include "game/render/Animation3DRenderable.h"

#include "animation/render/AnimationRender.h"
#include "tovak/Math.h"

namespace tovak::popcap_game {

Animation3DRenderable::Animation3DRenderable() : player_(std::make_unique<popcap::a3d::AnimationRender>()) {}

Animation3DRenderable::~Animation3DRenderable() = default;

void Animation3DRenderable::update(float dt)
{
    player_->update(dt);
    // Tested after the player has advanced, so the step that reaches the end also kills. Without
    // an animation the length is 0, and at time 0 the first update already kills it.
    if (kill_at_end_ && !(player_->length() > player_->time()))
        kill();
}

void Animation3DRenderable::draw(Sexy::Graphics& g) { player_->draw(g); }

void Animation3DRenderable::set_x(float x) { player_->set_position(x, this->y()); }

void Animation3DRenderable::set_y(float y) { player_->set_position(this->x(), y); }

void Animation3DRenderable::set_scale(float sx, float sy)
{
    // Blocks this path only: the owner can still scale through player().
    if (!fixed_scale)
        player_->set_scale(sx, sy, 1);
}

float Animation3DRenderable::x() const
{
    float x = 0, y = 0;
    player_->position(x, y);
    return x;
}

float Animation3DRenderable::y() const
{
    float x = 0, y = 0;
    player_->position(x, y);
    return y;
}

float Animation3DRenderable::scale_x() const { return player_->scale(); }
float Animation3DRenderable::scale_y() const { return player_->scale(); }

void Animation3DRenderable::set_animation(std::shared_ptr<popcap::a3d::Animation> animation)
{
    // The new animation goes in first, then the time returns to 0, so it doesn't start midway.
    player_->set_animation(std::move(animation));
    player_->set_time(0);
}

void Animation3DRenderable::set_time(float t) { player_->set_time(t); }
float Animation3DRenderable::time() const { return player_->time(); }
float Animation3DRenderable::length() const { return player_->length(); }

void Animation3DRenderable::set_position(const math::Point2<float>& p) { player_->set_position(p.x(), p.y()); }

void Animation3DRenderable::set_position(const math::Point2<int>& p)
{
    player_->set_position(float(p.x()), float(p.y()));
}

math::Point2<int> Animation3DRenderable::position() const { return {math::round_to_int(x()), math::round_to_int(y())}; }

} // namespace tovak::popcap_game
