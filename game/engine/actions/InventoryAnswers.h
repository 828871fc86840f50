#pragma once
// The inventory's answers to the bus, in their least form: a clicked inventory item of a scene
// goes into the inventory as an item object whose uses are read from the item's level data; the
// custom action "take_from_inventory" hands a held item to the scene's input handler and
// "remove_from_inventory" removes items by name. The flight into the slot, the item dialog and the
// panel are the finished inventory's.
#include <string>

namespace tovak::popcap_game::kr_engine {

class InventoryItemGameObject;

// Reads the item's uses below its node: the targets listed in "objects" of "inventory_actions"
// (and always "default" and "any_click"), each with its "actions" and, for a target, the flags
// "remove_after_use" (default true), "need_fly_back" (default true), "remove_from_inventory"
// (default false), its "scene_name" list and its "over_object_cursor" (default "normal"), a
// setting missing from the target's node taken from "root/common/item_in_hand"; then the over and leave lists of
// "inventory_on_over_actions" and "inventory_on_leave_actions".
void read_inventory_item_uses(InventoryItemGameObject& item, const std::string& node_path,
                              const std::string& manager_id);

// Installs the answers on the inventory class (the runtime's start-up calls it).
void install_inventory_answers();

} // namespace tovak::popcap_game::kr_engine
