/*
 * Slides the inventory panel open and shut. Requests only set a target through move, and update
 * carries the panel there, settles the state and runs down the timed holds. The hold count decides
 * whether a closing may start, and the number of shown cells decides whether an opening has
 * anything to do.
 */
#include "game/play/inventory/KRInventoryShowController.h"

#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/engine/util/EngineNames.h"

#include <algorithm>
#include <cmath>

namespace tovak::popcap_game::kr_engine {

KRInventoryShowController::KRInventoryShowController(const std::shared_ptr<BaseInventoryControl>& control,
                                                     const BaseInventoryGameObject* inventory, SoundPlayer sound)
    : control_(control), inventory_(inventory), sound_(std::move(sound))
{
    // The anchor has to be known before deactivate, which works out the closed place from it.
    if (control)
        anchor_y_ = control->position().y() + control->dimensions().height();
    deactivate();
}

void KRInventoryShowController::update(float dt)
{
    if (movement_) {
        Movement& m = *movement_;
        m.time += dt;
        const float dx = m.to.x() - m.from.x(), dy = m.to.y() - m.from.y();
        const float length = std::sqrt(dx * dx + dy * dy);
        // A movement of length 0 (a close on a closed panel) ends at once.
        const float share = length > 0 ? std::min(1.0f, m.time * m.speed / length) : 1.0f;
        // The place is time times the current speed, measured from the start, so rounding does not
        // add up. Over 100 pixels from speed 500 with steps of 0.032 s, the shares are 0.16,
        // 0.416, 0.768 and then 1.
        m.speed += dt / speed_step_seconds * speed_step;
        if (const auto control = control_.lock())
            control->set_position(
                {int(std::lround(m.from.x() + dx * share)), int(std::lround(m.from.y() + dy * share))});
        if (share >= 1.0f) {
            if (state_ == opening)
                state_ = opened;
            else if (state_ == closing)
                state_ = closed;
            movement_.reset();
        }
    }
    for (auto it = hold_timers_.begin(); it != hold_timers_.end();) {
        *it -= dt;
        if (*it <= 0) {
            // The timer is erased before hide, which may start a closing; that movement first
            // advances in the next update.
            it = hold_timers_.erase(it);
            hide();
        } else {
            ++it;
        }
    }
}

void KRInventoryShowController::open_cells(unsigned count)
{
    // A request for fewer cells does not shrink the panel, and a count of 0 opens nothing.
    if (shown_cells_ >= count)
        return;
    shown_cells_ = count;
    state_ = opening;
    move(panel_position(int32_t(count)), opening_speed);
    play("inventory_open");
}

void KRInventoryShowController::activate()
{
    const auto control = control_.lock();
    int count = control ? control->panel_slot_count() : 0;
    if (inventory_)
        count = std::min(count, int(inventory_->slots_count()));
    open_cells(unsigned(std::max(count, 1)));
}

void KRInventoryShowController::deactivate()
{
    if (is_shown())
        return;
    const auto control = control_.lock();
    const math::Point2<int> at = control ? control->position() : math::Point2<int>();
    const int height = control ? control->dimensions().height() : 0;
    move({at.x(), anchor_y_ - height - 1}, 0);
    state_ = closing;
    // Without this reset the next open_cells for as many cells would return early.
    shown_cells_ = 0;
    play("inventory_close");
}

void KRInventoryShowController::show(int32_t slots, float delay)
{
    ++holds_;
    open_cells(unsigned(std::max(slots, 0)));
    // A hold without a positive delay gets no timer and lasts until hide is called.
    if (delay > 0)
        hold_timers_.push_back(delay);
}

void KRInventoryShowController::hide()
{
    // Below zero the panel would count as held for good and never close again.
    if (holds_ > 0)
        --holds_;
    if (is_shown())
        return;
    const auto control = control_.lock();
    // The panel then stays open with no holds, until a later hide or deactivate.
    if (control && control->is_cursor_over_panel())
        return;
    deactivate();
}

math::Point2<int> KRInventoryShowController::panel_position(int32_t slots) const
{
    const auto control = control_.lock();
    if (!control)
        return {0, anchor_y_};
    // The cell's y is taken within the panel: with the anchor at 100 and the last cell at 120 the
    // panel goes to -20.
    const int cell_y = slots > 0 && control->panel_slot_count() > 0 ? control->panel_slot_position(slots - 1).y() : 0;
    return {control->position().x(), anchor_y_ - cell_y};
}

void KRInventoryShowController::move(const math::Point2<int>& to, float speed)
{
    const auto control = control_.lock();
    // Starting from the present place lets a movement be reversed halfway without a jump.
    const math::Point2<int> at = control ? control->position() : to;
    movement_ = Movement{{float(at.x()), float(at.y())}, {float(to.x()), float(to.y())}, 0, speed};
}

void KRInventoryShowController::play(const std::string& sound) const
{
    if (sound_)
        sound_(sound);
    else
        play_sound(sound);
}

} // namespace tovak::popcap_game::kr_engine
