/*
 * Checks the recipe table: reading it from properties, matching a pair in either order, finding a
 * partner in the inventory, and following edits in design mode. The helper table switches the mode
 * first, declares the recipes and then builds the table on their node. Recipes are kept by name,
 * which settles ties between recipes on one pair, while the inventory is searched by slot. Design
 * mode is a process-wide setting, so each test ends by switching it off.
 */
#include "game/play/inventory/CompoundItems.h"

#include "game/engine/base/data/ItemsByType.h"
#include "game/engine/objects/InventoryItemSceneObject.h"
#include "game/play/inventory/InventoryGameObject.h"
#include "game/play/inventory/InventoryItemGameObject.h"
#include "game/play/inventory/InventoryItemsByTypeGameObject.h"

#include "app/Configuration.h"
#include "properties/PropertyManager.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

using namespace tovak::popcap_game::kr_engine;
using tovak::properties::PropertyHolder;
using tovak::properties::PropertyManager;

namespace {

struct Compounds : ::testing::Test {
    PropertyManager manager;
    InventoryGameObject inventory;
    const std::string path = "root/scenes/common_scene/compound_items";

    static void set_design_mode(bool on)
    {
        tovak::popcap::application_configuration().set_bool("debug/@design_mode", on);
        // The setting is written first and load_values called after it, so the loaded values
        // include the new one.
        tovak::popcap::application_configuration().load_values();
    }
    void TearDown() override { set_design_mode(false); }

    // Declares the recipes (name, item 1, item 2) under the node, then makes the table on it.
    std::unique_ptr<CompoundItems> table(const std::string& results,
                                         std::initializer_list<std::array<const char*, 3>> recipes, bool design = false)
    {
        // Set before the table is constructed, so the wanted mode is in force from the start.
        set_design_mode(design);
        for (const auto& [name, one, two] : recipes) {
            PropertyHolder recipe(manager, path + "/" + name);
            recipe.value("item_1", one);
            recipe.value("item_2", two);
        }
        auto node = std::make_shared<PropertyHolder>(manager, path); // the table keeps it in design mode
        node->value("result_items", results);
        return std::make_unique<CompoundItems>(&inventory, node);
    }
    void hold(const std::string& name)
    {
        inventory.place_item(
            std::make_shared<InventoryItemGameObject>(std::make_shared<InventoryItemSceneObject>(name, 0)));
    }
    // Writes through a holder of its own on the same manager, so a table can learn of the change
    // only through the shared properties.
    void edit(const std::string& at, const std::string& key, const std::string& value)
    {
        PropertyHolder(manager, at).get_property(key, "", {})->set_value(value);
    }
};

std::vector<std::string> names_of(const CompoundItems& table)
{
    std::vector<std::string> names;
    for (const auto& [name, recipe] : table.recipes())
        names.push_back(name);
    return names;
}

} // namespace

TEST_F(Compounds, RecipesAreReadOnceEachInNameOrderAndMatchEitherOrder)
{
    // B is listed twice but read once, and the names come out sorted whatever order the list has.
    auto recipes = table("B; A; B", {{"A", "X", "Y"}, {"B", "X", "Y"}});
    EXPECT_EQ(names_of(*recipes), (std::vector<std::string>{"A", "B"}));
    struct Row {
        const char* a;
        const char* b;
        bool found;
    };
    // Matching is exact, so "x" is not "X". The pair X, X fails because the recipe needs both X
    // and Y.
    for (const Row& row : {Row{"X", "Y", true}, Row{"Y", "X", true}, Row{"x", "Y", false}, Row{"X", "X", false}}) {
        std::string result;
        EXPECT_EQ(recipes->find_result(row.a, row.b, result), row.found) << row.a << " " << row.b;
        if (row.found) {
            EXPECT_EQ(result, "A"); // of two recipes on one pair, the first by name
        }
    }
}

TEST_F(Compounds, APartnerInTheInventoryGivesTheResult)
{
    auto recipes = table("R; S; T", {{"R", "A", "B"}, {"S", "C", "B"}, {"T", "X", "X"}});
    std::string result, partner;
    EXPECT_FALSE(recipes->find_combination("B", result, partner)); // an empty inventory
    inventory.place_item(std::make_shared<InventoryItemsByTypeGameObject>(
        "cellar", std::make_shared<ItemsByType>("X", 3, 3))); // a count of one kind takes no part
    // C goes in first and takes the lower slot. B pairs with both, giving S with C and R with A. S
    // wins although R sorts first, so the slot counts before the recipe's name.
    hold("C");
    hold("A");
    ASSERT_TRUE(recipes->find_combination("B", result, partner));
    EXPECT_EQ(result, "S"); // the lower slot's partner
    EXPECT_EQ(partner, "C");
    // R is a result and not a part of any recipe, so nothing combines with it.
    EXPECT_FALSE(recipes->find_combination("R", result, partner));
    // The inventory holds X only as a count of three, which does not serve as a partner.
    EXPECT_FALSE(recipes->find_combination("X", result, partner));
    hold("X"); // X + X: a single X matches
    ASSERT_TRUE(recipes->find_combination("X", result, partner));
    EXPECT_EQ(result, "T");
    std::string via_inventory;
    inventory.attach(); // the inventory's own table, on the common scene: none here
    EXPECT_FALSE(inventory.find_compound_in_inventory("X", via_inventory, partner));
}

TEST_F(Compounds, OnlyDesignModeFollowsEdits)
{
    // Q is declared but not in the list, so it is no recipe until result_items names it.
    auto fixed = table("R", {{"R", "A", "B"}, {"Q", "C", "D"}});
    edit(path, "result_items", "Q; R");
    edit(path + "/R", "item_1", "Z");
    EXPECT_EQ(names_of(*fixed), std::vector<std::string>{"R"});
    EXPECT_EQ(fixed->recipes().at("R").item_1, "A");
    // Outside design mode no recipe is watched. Both edits are ignored, and R keeps its first item
    // A.
    EXPECT_EQ(fixed->followed_recipes(), 0u);
    fixed.reset();

    auto followed = table("R", {{"R", "A", "B"}, {"Q", "C", "D"}}, true);
    // Naming Q in the list is enough: its recipe is read in without making a new table.
    edit(path, "result_items", "Q; R");
    EXPECT_EQ(names_of(*followed), (std::vector<std::string>{"Q", "R"}));
    edit(path + "/R", "item_1", "Z");
    EXPECT_EQ(followed->recipes().at("R").item_1, "Z");
    std::string result;
    // The lookup uses the edited part too: B with Z now matches, again in the reverse of the
    // declared order.
    EXPECT_TRUE(followed->find_result("B", "Z", result));
}
