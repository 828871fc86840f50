#pragma once
// The inventory panel, in its least form until its drawing and input come: a row of "slots_count"
// slots of 120 x 120, 5 apart and 15 from the top, centred in the panel's width; at least one slot
// whatever the setting says, so that every slot query has a slot to answer with.
#include "game/engine/core/inventory/BaseInventoryControl.h"

#include <set>
#include <string>

namespace tovak::popcap_game::kr_engine {

class InventoryControl : public BaseInventoryControl {
public:
    static constexpr int slot_side = 120;
    static constexpr int slot_gap = 5;
    static constexpr int slot_top = 15;

    explicit InventoryControl(int slots_count = 8);

    int panel_slot_count() const override { return slots_count_; }
    math::Point2<int> panel_slot_position(int index) const override;
    math::Point2<int> panel_slot_target(int index) const override { return panel_slot_position(index); }
    math::Dimensions2<int> panel_slot_dimensions(int index) const override;
    bool is_cursor_over_panel() const override { return cursor_over_; }
    void set_item_slot_shown(const std::string& item, bool shown) override;
    bool is_item_slot_shown(const std::string& item) const override { return hidden_.count(item) == 0; }

    void set_cursor_over_panel(bool over) { cursor_over_ = over; }

private:
    int slots_count_;
    bool cursor_over_ = false;
    std::set<std::string> hidden_;
};

} // namespace tovak::popcap_game::kr_engine
