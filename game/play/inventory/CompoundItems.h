#pragma once
// The recipes of compound items: a result item made of two other items. The recipes node's
// "result_items" (a ";" list of recipe names, each once, in name order) makes one recipe per name,
// each reading "item_1" and "item_2" at the recipe's node below it. In design mode the table
// follows edits: of the list by a rebuild, of a recipe's items in place; otherwise it is read once.
#include <list>
#include <map>
#include <memory>
#include <string>

namespace tovak::properties {
class PropertyHolder;
}

namespace tovak::popcap_game::kr_engine {

class InventoryGameObject;

class CompoundItems {
public:
    struct Recipe {
        std::string item_1;
        std::string item_2;
    };
    using Recipes = std::map<std::string, Recipe>;

    // The common scene's manager id.
    static constexpr const char* manager_id = "common_scene";

    // On the common scene's recipes node ("root/scenes/common_scene/compound_items"). The
    // inventory is borrowed: it owns this table.
    explicit CompoundItems(const InventoryGameObject* inventory);
    // On the caller's recipes node.
    CompoundItems(const InventoryGameObject* inventory, std::shared_ptr<properties::PropertyHolder> holder);
    ~CompoundItems();
    CompoundItems(const CompoundItems&) = delete;
    CompoundItems& operator=(const CompoundItems&) = delete;

    static std::string recipes_path();

    void reload(const std::string& result_items);
    // The first recipe in name order combining the two items in either order (exact texts).
    bool find_result(const std::string& item_a, const std::string& item_b, std::string& result) const;
    // The lowest slot whose top item (an item with its object; by-type counts take no part)
    // combines with the item: the result and that item's name.
    bool find_combination(const std::string& item, std::string& result, std::string& partner) const;

    const Recipes& recipes() const { return recipes_; }
    size_t followed_recipes() const { return recipe_holders_.size(); }

private:
    std::shared_ptr<properties::PropertyHolder> recipe_holder(const std::string& path) const;

    const InventoryGameObject* inventory_;
    Recipes recipes_;
    std::list<std::shared_ptr<properties::PropertyHolder>> recipe_holders_;
    std::shared_ptr<properties::PropertyHolder> holder_;
};

} // namespace tovak::popcap_game::kr_engine
