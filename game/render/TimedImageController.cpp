/*
 * Counts a duration down step by step and drives the subclass's start, apply and apply_end on a
 * weakly held image.
 */
#include "game/render/TimedImageController.h"

#include "game/render/ImageRenderable.h"

namespace tovak::popcap_game {

TimedImageController::TimedImageController(std::weak_ptr<ImageRenderable> target, float duration)
    : target_(std::move(target)), duration_(duration), remaining_(duration)
{}

void TimedImageController::done()
{
    if (on_done_)
        on_done_();
    finish();
}

void TimedImageController::step(float dt)
{
    if (is_finished())
        return;
    const std::shared_ptr<ImageRenderable> target = target_.lock();
    if (!target || target->is_dead()) {
        done();
        return;
    }
    if (!started_) {
        started_ = true;
        start(*target);
    }
    remaining_ -= dt;
    if (remaining_ <= 0) {
        apply_end(*target);
        done();
        return;
    }
    // With a duration of 2 and 0.5 remaining, t is 0.75. A duration of 0 ends above for a dt of 0
    // or more, before this division.
    apply(*target, 1 - remaining_ / duration_);
}

} // namespace tovak::popcap_game
