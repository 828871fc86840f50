#pragma once
// Keeps the start of a marker on the inventory cell of the item it starts from, while the panel
// scrolls, slides or reorders; when the item leaves the inventory the marker hides and the
// controller ends. It holds the marker and the inventory weakly.
#include "game/render/BaseController.h"
#include "tovak/Point2.h"

#include <memory>
#include <string>

namespace tovak::popcap_game::kr_engine {

class BaseHintRenderable;
class BaseInventoryGameObject;

// The centre of the slot's cell on the panel (the panel's place added); false for no such slot.
bool inventory_slot_centre(const BaseInventoryGameObject& inventory, int slot, math::Point2<int>& out);

class InventorySlotUpdatePositionController : public BaseController {
public:
    InventorySlotUpdatePositionController(std::weak_ptr<BaseHintRenderable> marker,
                                          std::weak_ptr<BaseInventoryGameObject> inventory, std::string item_name);
    void step(float dt) override;
    void update();

private:
    std::weak_ptr<BaseHintRenderable> marker_;
    std::weak_ptr<BaseInventoryGameObject> inventory_;
    std::string item_name_;
};

} // namespace tovak::popcap_game::kr_engine
