#include "game/render/CoordinatesImageRenderableController.h"

#include "game/render/ImageRenderable.h"

namespace tovak::popcap_game {

CoordinatesImageRenderableController::CoordinatesImageRenderableController(std::weak_ptr<ImageRenderable> target,
                                                                           const Corners& start, const Corners& end,
                                                                           float duration)
    : target_(std::move(target)), start_(start), end_(end), duration_(duration), remaining_(duration)
{}

void CoordinatesImageRenderableController::done()
{
    if (on_done_)
        on_done_();
    finish();
}

void CoordinatesImageRenderableController::step(float dt)
{
    const std::shared_ptr<ImageRenderable> target = target_.lock();
    if (!target || target->is_dead()) {
        done();
        return;
    }
    remaining_ -= dt;
    if (remaining_ <= 0) {
        target->set_corners(end_[0], end_[1], end_[2], end_[3]);
        done();
        return;
    }
    const float t = 1 - remaining_ / duration_;
    Corners c;
    for (int i = 0; i < 4; ++i)
        c[i] = {start_[i].x() + (end_[i].x() - start_[i].x()) * t, start_[i].y() + (end_[i].y() - start_[i].y()) * t};
    target->set_corners(c[0], c[1], c[2], c[3]);
}

} // namespace tovak::popcap_game
