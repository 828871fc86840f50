/*
 * Checks how two items are paired into a compound result, by direct lookup and by searching an
 * inventory for the partner. The fixture declares entries in a property tree, builds the markup on
 * that node and places items with hold. The markup gets a pointer to the fixture's inventory, so
 * items placed after it was made are found as well.
 */
#include "game/play/inventory/CompoundItemsMarkup.h"

#include "game/engine/core/data/ItemsByType.h"
#include "game/engine/objects/InventoryItemSceneObject.h"
#include "game/play/inventory/InventoryGameObject.h"
#include "game/play/inventory/InventoryItemGameObject.h"
#include "game/play/inventory/InventoryItemsByTypeGameObject.h"

#include "properties/PropertyManager.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

using namespace tovak::popcap_game::kr_engine;
using tovak::properties::PropertyHolder;
using tovak::properties::PropertyManager;

namespace {

struct Compounds : ::testing::Test {
    PropertyManager manager;
    InventoryGameObject inventory;
    const std::string path = "root/scenes/common_scene/compound_items";

    // Declares the entries (result, item 1, item 2) under the node, then makes the markup on it.
    std::unique_ptr<CompoundItemsMarkup> markup(const std::string& results,
                                                std::initializer_list<std::array<const char*, 3>> entries)
    {
        for (const auto& [result, one, two] : entries) {
            PropertyHolder entry(manager, path + "/" + result);
            entry.value("item_1", one);
            entry.value("item_2", two);
        }
        auto node = std::make_shared<PropertyHolder>(manager, path);
        node->value("result_items", results);
        return std::make_unique<CompoundItemsMarkup>(&inventory, node);
    }
    void hold(const std::string& name)
    {
        inventory.place_item(
            std::make_shared<InventoryItemGameObject>(std::make_shared<InventoryItemSceneObject>(name, 0)));
    }
};

} // namespace

TEST_F(Compounds, APartnerInTheInventoryGivesTheResult)
{
    auto compounds = markup("R", {{"R", "A", "B"}});
    hold("A");
    std::string result, partner;
    ASSERT_TRUE(compounds->find_compound_in_inventory("B", result, partner));
    EXPECT_EQ(result, "R");
    EXPECT_EQ(partner, "A");
    // Emptied so that the next check proves a failed search leaves the result alone. R is what the
    // pair makes and not one of its parts, so it finds no partner.
    result.clear();
    EXPECT_FALSE(compounds->find_compound_in_inventory("R", result, partner));
    EXPECT_TRUE(result.empty());
    EXPECT_FALSE(compounds->find_compound_in_inventory("b", result, partner)); // texts compare exactly
}

TEST_F(Compounds, TheSmallerResultNameWinsAndCountsAreSkipped)
{
    // Z and M use the same two parts in opposite order. The list names Z first, yet M is returned,
    // so name order decides and the order of the parts does not matter.
    auto compounds = markup("Z; M; X", {{"Z", "A", "B"}, {"M", "B", "A"}, {"X", "C", "C"}});
    std::string result;
    ASSERT_TRUE(compounds->find_compound("A", "B", result));
    EXPECT_EQ(result, "M");
    inventory.place_item(std::make_shared<InventoryItemsByTypeGameObject>(
        "cellar", std::make_shared<ItemsByType>("C", 3, 3))); // a count of objects of one kind, no item
    std::string partner;
    // The stack of three C is passed over although its kind has the right name.
    EXPECT_FALSE(compounds->find_compound_in_inventory("C", result, partner));
    hold("C"); // an item of the same name pairs with itself
    ASSERT_TRUE(compounds->find_compound_in_inventory("C", result, partner));
    EXPECT_EQ(result, "X");
}
