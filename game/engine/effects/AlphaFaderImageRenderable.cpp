/*
 * Runs a linear alpha fade on a countdown that each update shortens, landing exactly on the end
 * alpha.
 */
#include "game/engine/effects/AlphaFaderImageRenderable.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

AlphaFaderImageRenderable::AlphaFaderImageRenderable(std::shared_ptr<Sexy::Image> image, int deep_level, float from,
                                                     float to, float duration, bool kill_when_done)
    : ImageRenderable(std::move(image), deep_level), from_(std::clamp(from, 0.0f, 1.0f)),
      to_(std::clamp(to, 0.0f, 1.0f)), duration_(duration), remaining_(duration), kill_when_done_(kill_when_done)
{}

AlphaFaderImageRenderable::~AlphaFaderImageRenderable() { on_finished_ = nullptr; }

void AlphaFaderImageRenderable::update(float dt)
{
    remaining_ -= dt;
    if (remaining_ > 0) {
        // With from 1, to 0, a duration of 2 and 0.5 left, the alpha is 0.25. The division is
        // reached only with time left, so a duration of 0 goes straight to the end value.
        set_alpha(from_ + (1 - remaining_ / duration_) * (to_ - from_));
        return;
    }
    set_alpha(to_);
    if (!kill_when_done_)
        return;
    // The callback runs before this fade's own kill.
    if (on_finished_)
        on_finished_();
    kill();
}

} // namespace tovak::popcap_game::kr_engine
