#include "game/play/inventory/InventoryControl.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

InventoryControl::InventoryControl(int slots_count) : slots_count_(std::max(1, slots_count)) {}

math::Point2<int> InventoryControl::panel_slot_position(int index) const
{
    const int place = ((index % slots_count_) + slots_count_) % slots_count_;
    const int row = slots_count_ * (slot_side + slot_gap) - slot_gap;
    return {(dimensions().width() - row) / 2 + place * (slot_side + slot_gap), slot_top};
}

math::Dimensions2<int> InventoryControl::panel_slot_dimensions(int index) const
{
    (void)index;
    return {slot_side, slot_side};
}

void InventoryControl::set_item_slot_shown(const std::string& item, bool shown)
{
    if (shown)
        hidden_.erase(item);
    else
        hidden_.insert(item);
}

} // namespace tovak::popcap_game::kr_engine
