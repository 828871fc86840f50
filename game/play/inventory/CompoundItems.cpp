/*
 * Builds a table of two-item recipes from a property node and answers which recipe two items make.
 * The constructor hooks reload to the node's list, and reload refills the table and, in design
 * mode, keeps one holder per recipe so that its edits land in the table. The lookups read only the
 * table and the inventory's slots, so they need no holder once it is filled.
 */
#include "game/play/inventory/CompoundItems.h"

#include "game/engine/base/app/EngineApp.h"
#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/objects/InventoryItemSceneObject.h"
#include "game/engine/util/EngineNames.h"
#include "game/engine/util/ValueSelecters.h"
#include "game/play/inventory/InventoryGameObject.h"
#include "game/play/inventory/InventoryItemGameObject.h"

#include "properties/PropertyValueUpdater.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PopCapPropertyHolder.h"

#include <set>

namespace tovak::popcap_game::kr_engine {

CompoundItems::CompoundItems(const InventoryGameObject* inventory)
    : CompoundItems(inventory, std::make_shared<popcap::PopCapPropertyHolder>(recipes_path(), manager_id))
{}

CompoundItems::CompoundItems(const InventoryGameObject* inventory, std::shared_ptr<properties::PropertyHolder> holder)
    : inventory_(inventory), holder_(std::move(holder))
{
    // The returned text is not used: here the table is filled only by the updater calling reload.
    if (holder_)
        holder_->value("result_items", std::string(),
                       properties::make_property_value_updater([this](const std::string& list) { reload(list); }));
    if (!design_mode())
        holder_.reset();
}

CompoundItems::~CompoundItems()
{
    // The holders go before the table, because their updaters write through references to its
    // entries.
    recipe_holders_.clear();
    holder_.reset();
    recipes_.clear();
}

std::string CompoundItems::recipes_path() { return "root/scenes/" + common_scene_name().str() + "/compound_items"; }

std::shared_ptr<properties::PropertyHolder> CompoundItems::recipe_holder(const std::string& path) const
{
    // The popcap kind is tested first, since it is rebuilt from a manager id and a plain holder
    // from its manager. A null holder_ fails both tests and gives null.
    if (const auto* popcap_holder = dynamic_cast<const popcap::PopCapPropertyHolder*>(holder_.get()))
        return std::make_shared<popcap::PopCapPropertyHolder>(path, popcap_holder->manager_id());
    if (holder_ && holder_->manager())
        return std::make_shared<properties::PropertyHolder>(*holder_->manager(), path);
    return nullptr;
}

void CompoundItems::reload(const std::string& result_items)
{
    // Cleared before recipes_ for the same reason as in the destructor: a kept holder must not
    // outlast the entry it writes to.
    recipe_holders_.clear();
    recipes_.clear();
    std::set<std::string> names;
    set_string_list(names, result_items);
    const std::string base = holder_ ? holder_->path().str() : recipes_path();
    for (const std::string& name : names) {
        // The updaters below may keep this reference, because adding to a std::map does not move
        // its other entries. The entry is made before the holder is checked, so a name without a
        // holder stays in the table with empty items.
        Recipe& recipe = recipes_[name];
        const std::string path = base + "/" + name;
        const auto holder = recipe_holder(path);
        if (!holder)
            continue;
        recipe.item_1 = holder->value(
            "item_1", std::string(),
            properties::make_property_value_updater([&recipe](const std::string& v) { recipe.item_1 = v; }));
        recipe.item_2 = holder->value(
            "item_2", std::string(),
            properties::make_property_value_updater([&recipe](const std::string& v) { recipe.item_2 = v; }));
        if (properties::SelecterRegistry* registry = properties::selecter_registry())
            for (const char* key : {"item_1", "item_2"})
                properties::register_value_selecter(*registry, path, key,
                                                    GlobalInventoryItemsPropertyValueSelecter::create(false));
        if (design_mode())
            recipe_holders_.push_back(holder);
    }
}

bool CompoundItems::find_result(const std::string& item_a, const std::string& item_b, std::string& result) const
{
    // With "lamp" and "torch" both made of "stick" and "cloth", either order of the two items
    // gives "lamp". Without a match, result is left as it was.
    for (const auto& [name, recipe] : recipes_)
        if ((recipe.item_1 == item_a && recipe.item_2 == item_b) ||
            (recipe.item_1 == item_b && recipe.item_2 == item_a)) {
            result = name;
            return true;
        }
    return false;
}

bool CompoundItems::find_combination(const std::string& item, std::string& result, std::string& partner) const
{
    if (!inventory_)
        return false;
    for (unsigned i = 0; i < inventory_->slots_count(); ++i) {
        const auto top = std::dynamic_pointer_cast<InventoryItemGameObject>(inventory_->slot_item(i).lock());
        if (!top || !top->item())
            continue;
        const std::string name = top->item()->name();
        // Slot order comes before recipe order: a match in slot 0 wins over a recipe earlier by
        // name that needs slot 3.
        if (find_result(name, item, result)) {
            partner = name;
            return true;
        }
    }
    return false;
}

} // namespace tovak::popcap_game::kr_engine
