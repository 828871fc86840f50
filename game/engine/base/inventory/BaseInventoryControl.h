#pragma once
// What the engine asks of the inventory panel: where its panel slots are and which items' slots
// are hidden. The inventory's library makes the panel; the engine sees it through this.
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"
#include "tovak/popcap/gui/Control.h"

#include <string>

namespace tovak::popcap_game::kr_engine {

class BaseInventoryControl : public popcap::Control {
public:
    virtual int panel_slot_count() const = 0;
    // Of the panel slot of the index modulo the count, relative to the control.
    virtual math::Point2<int> panel_slot_position(int index) const = 0;
    // Where an item flying to the panel slot lands.
    virtual math::Point2<int> panel_slot_target(int index) const = 0;
    virtual math::Dimensions2<int> panel_slot_dimensions(int index) const = 0;
    virtual bool is_cursor_over_panel() const = 0;
    // The scripts hide and show the slot of an item by the item's name.
    virtual void set_item_slot_shown(const std::string& item, bool shown) = 0;
    virtual bool is_item_slot_shown(const std::string& item) const = 0;
};

} // namespace tovak::popcap_game::kr_engine
