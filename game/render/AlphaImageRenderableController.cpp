#include "game/render/AlphaImageRenderableController.h"

#include "game/render/ImageRenderable.h"

#include <algorithm>

namespace tovak::popcap_game {

AlphaImageRenderableController::AlphaImageRenderableController(std::weak_ptr<ImageRenderable> target, float from,
                                                               float to, float duration)
    : target_(std::move(target)), from_(std::clamp(from, 0.0f, 1.0f)), to_(std::clamp(to, 0.0f, 1.0f)),
      duration_(duration), remaining_(duration)
{}

void AlphaImageRenderableController::done()
{
    if (on_done_)
        on_done_();
    finish();
}

void AlphaImageRenderableController::step(float dt)
{
    const std::shared_ptr<ImageRenderable> target = target_.lock();
    if (!target || target->is_dead()) {
        done();
        return;
    }
    remaining_ -= dt;
    if (remaining_ <= 0) {
        target->set_alpha(to_);
        done();
        return;
    }
    const float t = 1 - remaining_ / duration_;
    target->set_alpha(from_ + (to_ - from_) * t);
}

} // namespace tovak::popcap_game
