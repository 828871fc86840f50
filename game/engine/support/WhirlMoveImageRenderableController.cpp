/*
 * Turns, moves and scales a picture by computing its four corners anew for each moment. The start
 * step records the corners, both centres and the final scale; the apply step derives the corners
 * from those records and the time fraction alone, so start has to run first. The end is the same
 * step at fraction 1.
 */
#include "game/engine/support/WhirlMoveImageRenderableController.h"

#include "game/render/ImageRenderable.h"
#include "game/scripting/ScriptGeometry.h"

#include <algorithm>
#include <cmath>

namespace tovak::popcap_game::kr_engine {

WhirlMoveImageRenderableController::WhirlMoveImageRenderableController(std::weak_ptr<ImageRenderable> target,
                                                                       const math::Point2<int>& target_position,
                                                                       int32_t target_width, int32_t target_height,
                                                                       uint32_t turns, float duration)
    : TimedImageController(std::move(target), duration), target_position_(target_position), target_width_(target_width),
      target_height_(target_height), turns_(turns)
{}

void WhirlMoveImageRenderableController::start(ImageRenderable& picture)
{
    picture.corners_from_layout();
    picture.corners(start_corners_);
    const auto& [tl, tr, br, bl] = start_corners_;
    ScriptPosition centre;
    // The centre is taken where the diagonals cross, which also holds for a picture that is
    // already turned.
    if (!intersect_lines(tl, br, tr, bl, centre)) {
        // Degenerate corners: the picture's position plus half its size.
        const math::Point2<int> size = picture.image_dimensions();
        centre = {picture.position().x() + float(size.x()) / 2, picture.position().y() + float(size.y()) / 2};
    }
    start_centre_ = centre;
    target_centre_ = {float(target_position_.x() + target_width_ / 2),
                      float(target_position_.y() + target_height_ / 2)};
    const float top = std::hypot(tr.x() - tl.x(), tr.y() - tl.y());
    const float right = std::hypot(br.x() - tr.x(), br.y() - tr.y());
    // The smaller ratio makes both sides fit: a 200 by 100 picture sent into 50 by 50 gets
    // min(0.25, 0.5) = 0.25 and ends as 50 by 25.
    end_scale_ = std::min(float(target_width_) / top, float(target_height_) / right);
}

void WhirlMoveImageRenderableController::apply(ImageRenderable& picture, float t)
{
    // The turns are whole, so at t = 1 the corners are back at their starting angle.
    const float a = float(turns_) * math::script_pi * 2 * t;
    const math::Point2<float> c{start_centre_.x() + (target_centre_.x() - start_centre_.x()) * t,
                                start_centre_.y() + (target_centre_.y() - start_centre_.y()) * t};
    // Runs from 1 at t = 0 to the end scale at t = 1; with an end scale of 0.25, half-way gives
    // 0.25 + 0.75 * 0.5 = 0.625.
    const float s = end_scale_ + (1 - end_scale_) * (1 - t);
    math::Point2<float> now[4];
    for (int i = 0; i < 4; ++i) {
        // Taken from the recorded corners, not from the last frame's, so rounding errors do not
        // pile up.
        math::Vector2<float> v{start_corners_[i].x() - start_centre_.x(), start_corners_[i].y() - start_centre_.y()};
        math::rotate_vector(v, a);
        now[i] = {c.x() + v.x() * s, c.y() + v.y() * s};
    }
    picture.set_corners(now[0], now[1], now[2], now[3]);
}

} // namespace tovak::popcap_game::kr_engine
