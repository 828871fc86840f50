#pragma once
// The compound items: result items made of two other items. The node's "result_items" (a ";" list
// of result names) makes one entry per result, each reading "item_1" and "item_2" below the node;
// the entries are kept in result-name order, and re-read when the list changes.
#include "properties/PropertyHolder.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace tovak::popcap_game::kr_engine {

class InventoryGameObject;

class CompoundItemsMarkup {
public:
    // Where the recipes are kept: the common scene's node.
    static constexpr const char* common_path = "root/scenes/common_scene/compound_items";
    static constexpr const char* common_manager_id = "common_scene";

    // Both are borrowed: the inventory owns this markup, the node holder is kept.
    CompoundItemsMarkup(const InventoryGameObject* inventory, std::shared_ptr<properties::PropertyHolder> node);
    // The markup over the common scene's node.
    static std::unique_ptr<CompoundItemsMarkup> for_common_scene(const InventoryGameObject* inventory);

    // The first entry, in result-name order, pairing a and b in either order (exact texts).
    bool find_compound(const std::string& a, const std::string& b, std::string& result) const;
    // The first slot whose top item (an item with its object, not a by-type count) forms a compound
    // with the name: the result and that item's name. By-type slots take no part.
    bool find_compound_in_inventory(const std::string& name, std::string& result, std::string& partner) const;

private:
    void read_entries(const std::string& list);

    const InventoryGameObject* inventory_;
    std::shared_ptr<properties::PropertyHolder> node_;
    std::map<std::string, std::pair<std::string, std::string>> entries_;
};

} // namespace tovak::popcap_game::kr_engine
