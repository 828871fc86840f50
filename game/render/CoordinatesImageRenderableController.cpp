/*
 * Blends four corner points linearly and hands them to the target as one quad, while the base
 * class supplies the target and the progress.
 */
#include "game/render/CoordinatesImageRenderableController.h"

#include "game/render/ImageRenderable.h"

namespace tovak::popcap_game {

CoordinatesImageRenderableController::CoordinatesImageRenderableController(std::weak_ptr<ImageRenderable> target,
                                                                           const Corners& start, const Corners& end,
                                                                           float duration)
    : TimedImageController(std::move(target), duration), start_(start), end_(end)
{}

void CoordinatesImageRenderableController::apply(ImageRenderable& target, float t)
{
    Corners c;
    // With a start x of 10, an end x of 30 and t 0.25, the corner lands on 15.
    for (int i = 0; i < 4; ++i)
        c[i] = {start_[i].x() + (end_[i].x() - start_[i].x()) * t, start_[i].y() + (end_[i].y() - start_[i].y()) * t};
    target.set_corners(c[0], c[1], c[2], c[3]);
}

void CoordinatesImageRenderableController::apply_end(ImageRenderable& target)
{
    // Uses the end corners themselves, since start + (end - start) can miss them by a float
    // rounding.
    target.set_corners(end_[0], end_[1], end_[2], end_[3]);
}

} // namespace tovak::popcap_game
