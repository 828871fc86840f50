#include "game/engine/core/game/KestrelRoadGame.h"

#include "tests/support/engine/inventory/TestInventory.h"

#include <gtest/gtest.h>

#include <memory>

using tovak::popcap_game::kr_engine::KestrelRoadGame;

// The conditions "item_in_inventory" and "items_in_inventory_slot" ask the game's inventory, which
// the engine game answered with nothing before.
TEST(InventoryConditions, TheGameAsksItsInventory)
{
    KestrelRoadGame game;
    EXPECT_FALSE(game.inventory_holds("key").has_value());
    auto inventory = std::make_shared<enginetest::InventoryGameObject>();
    inventory->add_item("coin", "coins");
    inventory->add_item("coin", "coins");
    inventory->add_item("key", "key");
    game.add_game_object(inventory);
    EXPECT_EQ(game.inventory_holds("key"), true);
    EXPECT_EQ(game.inventory_holds("lamp"), false);
    EXPECT_EQ(game.inventory_holds(""), true); // there is an inventory
    EXPECT_EQ(game.inventory_slot_count("coin"), 2u);
    EXPECT_EQ(game.inventory_slot_count("lamp"), 0u);
    game.remove_game_object(inventory.get());
}
