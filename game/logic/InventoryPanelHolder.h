#pragma once
// The part of the player's inventory that the game objects of this layer reach: its slot count and
// its panel's show controller (the hint opens the panel for every slot).
#include "game/logic/InventoryShowController.h"

#include <memory>

namespace tovak::popcap_game::logic {

class InventoryPanelHolder {
public:
    virtual ~InventoryPanelHolder() = default;
    virtual unsigned slots_count() const = 0;
    virtual std::weak_ptr<kr_engine::InventoryShowController> show_controller() const = 0;
};

} // namespace tovak::popcap_game::logic
