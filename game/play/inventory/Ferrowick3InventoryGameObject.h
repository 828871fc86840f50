#pragma once
// The sibling title's inventory: for now the engine's inventory under its own stored name.
#include "game/play/inventory/InventoryGameObject.h"

namespace tovak::popcap_game::kr_engine {

class Ferrowick3InventoryGameObject : public InventoryGameObject {
public:
    const char* class_name() const override
    {
        return "class tovak::popcap_game::kr_engine::Ferrowick3InventoryGameObject";
    }
};

} // namespace tovak::popcap_game::kr_engine
