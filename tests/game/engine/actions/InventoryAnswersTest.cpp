// The uses of an inventory item read from its level data: the listed targets with their flags and
// scenes, the two entries every item has, the over and leave lists, and the scene a design-mode
// search writes back into a target's node.
#include "game/engine/actions/InventoryAnswers.h"
#include "game/logic/Constants.h"
#include "game/logic/GameObjects.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "support/engine/actions/LeastEngine.h"

#include <gtest/gtest.h>

using namespace tovak::popcap_game::kr_engine;

namespace {

const char* const hall = R"(<root><scenes><hall><objects>
  <key>
    <inventory_actions objects="door; chest; door">
      <door actions="set_mark" remove_from_inventory="true" need_fly_back="false" scene_name="hall; attic">
        <set_mark name="door_unlocked"/>
      </door>
      <chest/>
      <default actions="play_sound"><play_sound name="nope"/></default>
    </inventory_actions>
    <inventory_on_over_actions objects="door"><door actions="show_object"><show_object name="glow"/></door></inventory_on_over_actions>
  </key>
</objects></hall></scenes></root>)";

std::vector<std::string> names_of(const InventoryItemGameObject::ActionList& list)
{
    std::vector<std::string> names;
    for (const auto& a : list)
        names.push_back(a->name.str());
    return names;
}

} // namespace

TEST(InventoryItemUses, AreReadFromTheItemsNodeWithTheirDefaults)
{
    actiontest::ActionWorld world;
    world.load("hall", hall);
    InventoryItemGameObject key("key");
    read_inventory_item_uses(key, "root/scenes/hall/objects/key", "hall");

    std::vector<std::string> targets;
    for (const auto& [name, entry] : key.use_entries())
        targets.push_back(name);
    EXPECT_EQ(targets, (std::vector<std::string>{"any_click", "chest", "default", "door"})); // door once
    const auto* door = key.use_entry("door");
    ASSERT_TRUE(door);
    EXPECT_EQ(names_of(door->actions), std::vector<std::string>{"set_mark"});
    EXPECT_TRUE(door->remove_after_use); // by default
    EXPECT_FALSE(door->need_fly_back);
    EXPECT_TRUE(door->remove_from_inventory);
    EXPECT_EQ(door->scene_names, (std::vector<std::string>{"hall", "attic"}));
    EXPECT_TRUE(key.applies_in_scene("door", "attic"));
    EXPECT_FALSE(key.applies_in_scene("door", "cellar"));
    // A target node without settings: the hand empties and the item flies back, in every scene.
    EXPECT_TRUE(key.empties_hand_after_use("chest"));
    EXPECT_TRUE(key.flies_back_after_use("chest"));
    EXPECT_FALSE(key.removed_after_use("chest"));
    EXPECT_TRUE(key.applies_in_scene("chest", "cellar"));
    EXPECT_EQ(names_of(key.use_entry("default")->actions), std::vector<std::string>{"play_sound"});
    EXPECT_TRUE(key.use_entry("any_click")->actions.empty());
    EXPECT_EQ(names_of(key.over_actions("door")), std::vector<std::string>{"show_object"});
    EXPECT_TRUE(key.leave_actions("door").empty());

    // An item without uses in its data still has the two entries that are no targets.
    InventoryItemGameObject coin("coin");
    read_inventory_item_uses(coin, "root/scenes/hall/objects/coin", "hall");
    EXPECT_EQ(coin.use_entries().size(), 2u);
    EXPECT_TRUE(coin.use_entry("default") && coin.use_entry("any_click"));
}

TEST(InventoryItemUses, ScenesAddedToATargetAreWrittenToItsNodeInOrder)
{
    actiontest::ActionWorld world;
    world.load("hall", hall);
    InventoryItemGameObject key("key");
    read_inventory_item_uses(key, "root/scenes/hall/objects/key", "hall");
    const std::string chest = "root/scenes/hall/objects/key/inventory_actions/chest";
    key.add_target_scene("chest", "hall");
    EXPECT_EQ(tovak::popcap::PopCapPropertyHolder(chest, "hall").value("scene_name", "-"), "hall");
    key.add_target_scene("chest", "attic");
    EXPECT_EQ(tovak::popcap::PopCapPropertyHolder(chest, "hall").value("scene_name", "-"), "attic; hall");
    EXPECT_EQ(key.use_entry("chest")->scene_names, (std::vector<std::string>{"attic", "hall"}));
    key.add_target_scene("gate", "hall"); // no entry: nothing
    EXPECT_FALSE(key.use_entry("gate"));
}

// A target's node lacking a setting takes it from the common node of items in hand; its own
// settings win, and the entries that are no targets read none.
TEST(InventoryItemUses, MissingSettingsComeFromTheCommonItemInHandNode)
{
    actiontest::ActionWorld world;
    world.load("hall", hall);
    world.load(tovak::popcap_game::ids::common_property_manager_id,
               R"(<root><common><item_in_hand remove_after_use="false" remove_from_inventory="false"
                   over_object_cursor="use_item"/></common></root>)");
    InventoryItemGameObject key("key");
    read_inventory_item_uses(key, "root/scenes/hall/objects/key", "hall");
    const auto* chest = key.use_entry("chest");
    ASSERT_TRUE(chest);
    EXPECT_FALSE(chest->remove_after_use); // the common node's
    EXPECT_TRUE(chest->need_fly_back);     // neither node has it: the default
    EXPECT_EQ(key.target_cursor("chest"), "use_item");
    const auto* door = key.use_entry("door");
    EXPECT_TRUE(door->remove_from_inventory); // its own
    EXPECT_FALSE(door->remove_after_use);
    EXPECT_EQ(key.target_cursor("gate"), "normal"); // no entry
}
