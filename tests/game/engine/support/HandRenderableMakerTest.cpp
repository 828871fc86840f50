// The hand renderable the program's start-up installs: the scene input handler carries an inventory
// item as the support library's in-hand picture, a global item as the global variant.
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/support/InventoryItemInHandRenderable.h"
#include "game/logic/GameObjects.h"

#include "tests/support/engine/inventory/TestInventory.h"

#include <gtest/gtest.h>

using namespace tovak::popcap_game::kr_engine;
using enginetest::GlobalInventoryItemGameObject;
using enginetest::InventoryGameObject;
using enginetest::InventoryItemGameObject;

TEST(HandRenderableMaker, TheHandlerCarriesItemsAsTheRealInHandPictures)
{
    set_global_item_folders({{"medal", "hall"}});
    KestrelRoadSceneInputHandler handler;
    const auto key = std::make_shared<InventoryItemGameObject>("key");
    const auto medal = std::make_shared<InventoryItemGameObject>("medal");

    const auto in_hand = handler.make_hand_renderable(key);
    ASSERT_NE(dynamic_cast<InventoryItemInHandRenderable*>(in_hand.get()), nullptr);
    EXPECT_EQ(dynamic_cast<GlobalInventoryItemInHandRenderable*>(in_hand.get()), nullptr);
    EXPECT_NE(dynamic_cast<GlobalInventoryItemInHandRenderable*>(handler.make_hand_renderable(medal).get()), nullptr);
    set_global_item_folders({});
}
