/*
 * Logs each scene item or kind it is given in a public list for the test to check, then files its
 * name in the slots through add_item.
 */
#include "tests/support/engine/inventory/TestInventory.h"

#include "game/engine/base/data/ItemsByType.h"
#include "game/engine/objects/InventoryItemSceneObject.h"

namespace enginetest {

void InventoryGameObject::add_scene_item(const std::shared_ptr<kr::InventoryItemSceneObject>& item)
{
    scene_items_added.push_back(item);
    // An item without a slot name gets a slot keyed by its own name, so it stacks only with its
    // namesakes.
    const std::string slot = item->slot_name().str();
    add_item(item->name(), slot.empty() ? item->name() : slot);
}

void InventoryGameObject::add_items_by_type(const std::string&, const std::shared_ptr<kr::ItemsByType>& kind)
{
    kinds_added.push_back(kind->type().str());
    add_item(kind->type().str(), kind->type().str(), true);
}

} // namespace enginetest
