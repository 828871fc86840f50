/*
 * Keeps a clock that runs over the animation's length and turns the animation's path into one
 * point for each item index. step moves time_ up or down according to the state and parks it at
 * the end it reaches. item_position reads the path at that time, while item_end_position reads it
 * at the full length, wherever the clock stands.
 */
#include "game/engine/support/CirclesPositionController.h"

#include "animation/Model.h"

#include <cmath>

namespace tovak::popcap_game::kr_engine {

namespace {
const std::string path_node = "position";
}

CirclesPositionController::CirclesPositionController(std::shared_ptr<popcap::a3d::Animation> animation,
                                                     float base_angle, float angle_step)
    : animation_(std::move(animation)), base_angle_(base_angle), angle_step_(angle_step)
{}

float CirclesPositionController::length() const { return animation_ ? animation_->length() : 0.0f; }

void CirclesPositionController::step(float dt)
{
    const float l = length();
    if (state_ == forward) {
        // The quotient stretches the animation to last forward_time_: with a length of 2 and a
        // forward time of 0.5, a dt of 0.1 adds 0.4, so the run ends after 0.5.
        time_ += dt / (forward_time_ / l);
        if (time_ > l) {
            time_ = l;
            state_ = at_end;
        }
    } else if (state_ == backward) {
        time_ -= dt / (backward_time_ / l);
        if (time_ <= 0) {
            time_ = 0;
            state_ = at_start;
        }
    }
}

float CirclesPositionController::progress() const
{
    const float l = length();
    return l > 0 ? time_ / l : 0.0f;
}

math::Point2<float> CirclesPositionController::position_at(unsigned index, float t) const
{
    if (!animation_)
        return {};
    // The path is the node "position", or the object of that tag when there is no such node (the
    // animations our tools write have objects only).
    float x0 = 0, y0 = 0, x = 0, y = 0;
    if (animation_->has_node(path_node)) {
        animation_->node_position(path_node, 0, x0, y0);
        animation_->node_position(path_node, t, x, y);
    } else {
        animation_->object_position(path_node, 0, x0, y0);
        animation_->object_position(path_node, t, x, y);
    }
    const float dx = x - x0, dy = y - y0;
    const float angle = base_angle_ + angle_step_ * float(index);
    const float c = std::cos(angle), s = std::sin(angle);
    // Only the offset from the path's start is turned, so all items share that start. With a base
    // angle of 0 and a step of a quarter turn, item 1 at offset (10, 0) lands at (x0, y0 + 10).
    return {x0 + dx * c - dy * s, y0 + dx * s + dy * c};
}

math::Point2<float> CirclesPositionController::item_position(unsigned index) const { return position_at(index, time_); }

math::Point2<float> CirclesPositionController::item_end_position(unsigned index) const
{
    return position_at(index, length());
}

} // namespace tovak::popcap_game::kr_engine
