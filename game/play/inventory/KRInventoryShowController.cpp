#include "game/play/inventory/KRInventoryShowController.h"

#include "tovak/popcap/gui/Control.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

KRInventoryShowController::KRInventoryShowController(const std::shared_ptr<popcap::Control>& panel) : panel_(panel)
{
    if (panel) {
        open_position_ = panel->position();
        bottom_ = panel->position().y() + panel->dimensions().height();
    }
}

void KRInventoryShowController::update(float dt)
{
    for (auto it = timed_holds_.begin(); it != timed_holds_.end();) {
        *it -= dt;
        if (*it <= 0) {
            it = timed_holds_.erase(it);
            if (!is_shown() && !cursor_over_)
                close();
        } else {
            ++it;
        }
    }
    if (state_ == opening) {
        progress_ = std::min(1.0f, progress_ + dt / slide_seconds);
        if (progress_ >= 1.0f)
            state_ = opened;
    } else if (state_ == closing) {
        progress_ = std::max(0.0f, progress_ - dt / slide_seconds);
        if (progress_ <= 0.0f)
            state_ = closed;
    }
    place_panel();
}

void KRInventoryShowController::activate() { open(); }

void KRInventoryShowController::deactivate()
{
    if (!is_shown())
        close();
}

void KRInventoryShowController::show(int32_t slots, float delay)
{
    (void)slots; // the whole panel slides: any count opens it fully
    if (delay > 0)
        timed_holds_.push_back(delay);
    else
        ++holds_;
    open();
}

void KRInventoryShowController::hide()
{
    if (holds_ == 0) // a hide without a hold of its own takes nobody's
        return;
    --holds_;
    if (!is_shown() && !cursor_over_)
        close();
}

math::Point2<int> KRInventoryShowController::panel_position(int32_t slots) const
{
    (void)slots;
    return open_position_;
}

void KRInventoryShowController::open()
{
    if (state_ != opened)
        state_ = opening;
}

void KRInventoryShowController::close()
{
    if (state_ != closed)
        state_ = closing;
}

void KRInventoryShowController::place_panel() const
{
    const auto panel = panel_.lock();
    if (!panel)
        return;
    // From its open place down to its noted bottom edge, where it is out of sight.
    const math::Point2<int> open = panel_position(0);
    const int height = bottom_ - open.y();
    panel->set_position({open.x(), open.y() + int(float(height) * (1.0f - progress_))});
}

} // namespace tovak::popcap_game::kr_engine
