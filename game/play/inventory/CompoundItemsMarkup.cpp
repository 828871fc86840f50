/*
 * Keeps a map from each result name to its pair of item names, filled from a property node, and
 * searches it for a pair or for a partner lying in the inventory. The constructor fills the map
 * from the list's current text, and the updater runs the same read_entries again on a change. The
 * inventory search goes through find_compound for each usable slot.
 */
#include "game/play/inventory/CompoundItemsMarkup.h"

#include "game/engine/objects/InventoryItemSceneObject.h"
#include "game/play/inventory/InventoryGameObject.h"
#include "game/play/inventory/InventoryItemGameObject.h"

#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/SplitList.h"

#include <vector>

namespace tovak::popcap_game::kr_engine {

CompoundItemsMarkup::CompoundItemsMarkup(const InventoryGameObject* inventory,
                                         std::shared_ptr<properties::PropertyHolder> node)
    : inventory_(inventory), node_(std::move(node))
{
    if (node_)
        read_entries(node_->value("result_items", std::string(),
                                  std::make_shared<properties::PropertyValueUpdater<std::string>>(
                                      [this](const std::string& list) { read_entries(list); })));
}

std::unique_ptr<CompoundItemsMarkup> CompoundItemsMarkup::for_common_scene(const InventoryGameObject* inventory)
{
    return std::make_unique<CompoundItemsMarkup>(
        inventory, std::make_shared<popcap::PopCapPropertyHolder>(common_path, common_manager_id));
}

void CompoundItemsMarkup::read_entries(const std::string& list)
{
    // Cleared before the node is checked, so a missing node or manager leaves no entries rather
    // than stale ones.
    entries_.clear();
    if (!node_ || !node_->manager())
        return;
    std::vector<std::string> names;
    split_list(names, list);
    const std::string base = node_->path().str();
    for (const std::string& result : names) {
        // An empty name would address the node's own path with a bare "/" after it.
        if (result.empty())
            continue;
        // This holder lives for one pass only, so an edit of an item's text is picked up at the
        // next reading of the list. A name listed twice reads the same node again and still gives
        // one entry.
        properties::PropertyHolder entry(*node_->manager(), base + "/" + result);
        entries_[result] = {entry.value("item_1", std::string()), entry.value("item_2", std::string())};
    }
}

bool CompoundItemsMarkup::find_compound(const std::string& a, const std::string& b, std::string& result) const
{
    // An entry of "rope" and "hook" matches a="hook", b="rope" as well. An item pairs with itself
    // only if the entry names it twice.
    for (const auto& [name, pair] : entries_)
        if ((pair.first == a && pair.second == b) || (pair.first == b && pair.second == a)) {
            result = name;
            return true;
        }
    return false;
}

bool CompoundItemsMarkup::find_compound_in_inventory(const std::string& name, std::string& result,
                                                     std::string& partner) const
{
    if (!inventory_)
        return false;
    for (unsigned i = 0; i < inventory_->slots_count(); ++i) {
        // An expired slot item, or one of another type, becomes null here and is passed over.
        const auto item = std::dynamic_pointer_cast<InventoryItemGameObject>(inventory_->slot_item(i).lock());
        if (!item || !item->item())
            continue;
        const std::string a = item->item()->name();
        if (find_compound(a, name, result)) {
            // Set only on success, so both outputs keep their old values when false is returned.
            partner = a;
            return true;
        }
    }
    return false;
}

} // namespace tovak::popcap_game::kr_engine
