#include "game/play/inventory/FlyToInventorySlotRenderable.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

void BaseFlyToInventorySlotRenderable::land()
{
    if (landed_)
        return;
    landed_ = true;
    if (const Landing landing = on_landed_)
        landing();
    kill();
}

FlyToInventorySlotRenderable::FlyToInventorySlotRenderable(std::shared_ptr<Sexy::Image> picture,
                                                           const math::Point2<int>& start,
                                                           const std::shared_ptr<BaseInventoryControl>& control,
                                                           int window_position)
    : BaseFlyToInventorySlotRenderable(std::move(picture)), start_(start), target_(start)
{
    if (control && control->panel_slot_count() > 0) {
        const math::Point2<int> at = control->absolute_position();
        const math::Point2<int> slot = control->panel_slot_target(window_position);
        target_ = {at.x() + slot.x(), at.y() + slot.y()};
    }
    set_position(start_);
}

void FlyToInventorySlotRenderable::update(float dt)
{
    if (is_dead())
        return;
    elapsed_ = std::min(flight_seconds, elapsed_ + dt);
    const float t = elapsed_ / flight_seconds;
    set_position(math::Point2<float>(float(start_.x()) + float(target_.x() - start_.x()) * t,
                                     float(start_.y()) + float(target_.y() - start_.y()) * t));
    if (elapsed_ >= flight_seconds)
        land();
}

FlyFromInventoryItemDialogRenderable::FlyFromInventoryItemDialogRenderable(
    std::shared_ptr<Sexy::Image> picture, const math::Point2<int>& position, const math::Box2<int>& box,
    const std::shared_ptr<BaseInventoryControl>& control, int window_position)
    : FlyToInventorySlotRenderable(std::move(picture), position, control, window_position), box_(box)
{}

} // namespace tovak::popcap_game::kr_engine
