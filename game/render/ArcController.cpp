/*
 * Counts the remaining time down and reads both curves at the elapsed time.
 */
#include "game/render/ArcController.h"

namespace tovak::popcap_game {

ArcController::ArcController(const math::Point2<float>& start, const math::Point2<float>& end, float duration)
    : start_(start), end_(end), duration_(duration), remaining_(duration)
{
    x_.add_key(0, start.x());
    x_.add_key(duration, end.x());
    y_.add_key(0, start.y());
    y_.add_key(duration, end.y());
}

void ArcController::step(float dt)
{
    if (remaining_ > 0)
        remaining_ -= dt;
    // Checked before the setter: with a duration of 1 and steps of 0.4, it gets the positions at
    // 0.4 and 0.8, and the third step only finishes.
    if (remaining_ <= 0) {
        finish();
        return;
    }
    if (setter_) {
        const float elapsed = duration_ - remaining_;
        setter_({x_.value_at(elapsed), y_.value_at(elapsed)});
    }
}

} // namespace tovak::popcap_game
