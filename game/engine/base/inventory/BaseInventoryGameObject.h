#pragma once
// What the engine asks of the player's inventory: its slots of collected things, the items that may
// not be taken now, its panel and the panel's show controller. The inventory's library makes it
// (by its stored name); the engine sees it through this.
#include "game/engine/base/inventory/BaseInventoryControl.h"
#include "game/engine/base/inventory/BaseInventorySlotGameObject.h"
#include "game/engine/base/inventory/InventoryShowController.h"
#include "game/logic/ObjectTree.h"

#include "tovak/BasicStrDup.h"

#include <memory>
#include <string>

namespace tovak::popcap_game::kr_engine {

class InventoryItemSceneObject;
class ItemsByType;

class BaseInventoryGameObject : public logic::BaseGameObject {
public:
    virtual unsigned slots_count() const = 0;
    // Items of the slot; the item at a place of the slot (0 the bottom); both raise the standard
    // out-of-range error for a bad index.
    virtual unsigned slot_size(unsigned index) const = 0;
    virtual std::shared_ptr<BaseInventorySlotGameObject> slot_object(unsigned index, unsigned place) const = 0;
    // The first slot whose top item has the name, else -1.
    virtual int find_slot(const std::string& name) const = 0;
    virtual bool find_item_slot(const BasicStrDup& name) const = 0;
    virtual bool is_takeable(const BasicStrDup& name) const = 0;
    virtual bool is_busy() const = 0; // items are flying into the panel
    virtual bool is_interface_off() const = 0;
    // Removes one item of the name (it leaves the game on the next update).
    virtual void compact_slots(const std::string& name) = 0;
    virtual void move_slot(unsigned from, unsigned to) = 0;
    // Scrolls the panel's window to the slot and turns the index into its place in the window.
    virtual void make_slot_visible(int& index) = 0;
    virtual std::weak_ptr<InventoryShowController> show_controller() const = 0;
    virtual std::weak_ptr<BaseInventoryControl> inventory_panel() const = 0;
    // A scene item into the inventory at once: its slot object is made and added (take actions,
    // "take_inventory_item", statistics).
    virtual void add_scene_item(const std::shared_ptr<InventoryItemSceneObject>& item) = 0;
    // The slot object of a kind the list of objects to collect by type gathers, placed at once.
    virtual void add_items_by_type(const std::string& scene, const std::shared_ptr<ItemsByType>& kind) = 0;
    // The first slot's top item that forms a compound with the name: the result and that item.
    virtual bool find_compound_in_inventory(const std::string& name, std::string& result,
                                            std::string& partner) const = 0;
};

} // namespace tovak::popcap_game::kr_engine
