/*
 * Checks how an inventory item turns its "inventory_actions" properties into settings for the
 * targets it can be used on. Each test builds a Play world and adds "key" to its game, which is
 * the moment the lists are read, so the XML and the configuration must be in place by then. The
 * item is then asked by target name. Property writes made afterwards still reach the attached
 * item.
 */
#include "tests/game/play/inventory/InventoryFixture.h"

#include "game/engine/objects/objects_local.h"

#include "app/Configuration.h"
#include "properties/Properties.h"
#include "properties/popcap/PropertyManagerSelecter.h"

#include <gtest/gtest.h>

using namespace playtest;

namespace {

// Both values differ from what an item answers for a name without an entry (true and "normal"), so
// a test can tell that the common node was read.
const std::string common_xml = R"(<root><common><item_in_hand remove_after_use="false" over_object_cursor="hand"/>
</common></root>)";

std::shared_ptr<InventoryItemGameObject> attached(Play& p, const std::string& name)
{
    auto item = std::make_shared<InventoryItemGameObject>(p.hall_item(name));
    p.game->add_game_object(item); // attaches: the lists are read
    return item;
}

// Writes into the live property tree: an item that is already attached follows the change without
// being added again.
void set_attribute(const std::string& path, const std::string& name, const std::string& value)
{
    tovak::popcap::PopCapPropertyHolder node(path, "hall");
    node.get_property(name, value, {})->set_value(value);
}

} // namespace

TEST(SlotActions, AnEmptyListStillHasTheTwoSpecialEntries)
{
    Play p;
    auto item = attached(p, "key");
    ASSERT_EQ(item->use_targets().size(), 2u);
    for (const char* name : {"default", "any_click"}) {
        const auto found = item->use_targets().find(tovak::BasicStrDup(std::string(name)));
        ASSERT_NE(found, item->use_targets().end()) << name;
        EXPECT_EQ(found->second.scene_name.str(), "not_target");
        EXPECT_TRUE(item->use_actions().count(name));
        EXPECT_TRUE(InventorySlotGameObject::is_special_target(name));
    }
    // Having an entry is not enough: its scene name is "not_target", so the hall does not count as
    // one of its scenes.
    EXPECT_FALSE(item->is_target_in_scene("default", "hall"));
    // A name without entry answers the defaults.
    EXPECT_TRUE(item->removes_from_hand("door"));
    EXPECT_TRUE(item->flies_back("door"));
    EXPECT_FALSE(item->removes_from_inventory("door"));
    EXPECT_EQ(item->over_object_cursor("door").str(), "normal");
    EXPECT_FALSE(item->target_actions("door"));
    EXPECT_EQ(item->state().str(), "normal");
}

TEST(SlotActions, ABareTargetTakesTheCommonSettingsAndRemovalWinsOverFlyingBack)
{
    Play p(R"(<root><scenes><hall><objects><key><inventory_actions objects="door; box; door">
      <box remove_from_inventory="true"/></inventory_actions></key></objects></hall></scenes></root>)",
           common_xml);
    auto item = attached(p, "key");
    EXPECT_EQ(item->use_targets().size(), 4u);     // door once, box, default, any_click
    EXPECT_FALSE(item->removes_from_hand("door")); // "remove_after_use" false from the common node
    EXPECT_FALSE(item->flies_back("door"));
    EXPECT_EQ(item->over_object_cursor("door").str(), "hand");
    EXPECT_TRUE(item->is_target_in_scene("door", "cellar")); // no scenes: every scene
    // The box's own attribute beats the common remove_after_use="false": it leaves the hand too.
    // Flying back needs an item that leaves the hand but stays in the inventory. The door here
    // fails the first condition and the box the second, while a name without entry meets both.
    EXPECT_TRUE(item->removes_from_inventory("box"));
    EXPECT_FALSE(item->flies_back("box"));
    EXPECT_TRUE(item->removes_from_hand("box"));
}

TEST(SlotActions, ATargetRemovedAndAddedBackKeepsItsList)
{
    Play p(
        R"(<root><scenes><hall><objects><key><inventory_actions objects="door"/></key></objects></hall></scenes></root>)");
    auto item = attached(p, "key");
    // Kept only to compare addresses further down.
    const auto* list = item->target_actions("door");
    ASSERT_TRUE(list);
    const std::string objects = "root/scenes/hall/objects/key/inventory_actions";
    set_attribute(objects, "objects", "");
    EXPECT_FALSE(item->target_actions("door"));
    // The emptied attribute hides the list from target_actions(), but its entry stays, which is
    // why adding the door back yields the same object.
    EXPECT_TRUE(item->use_actions().count("door"));
    set_attribute(objects, "objects", "door");
    EXPECT_EQ(item->target_actions("door"), list);
    // The first named scene ends the "every scene" rule of a bare target: with hall and attic
    // listed, the cellar no longer matches.
    item->add_target_scene("door", "hall");
    item->add_target_scene("door", "attic");
    std::set<std::string> scenes;
    item->target_scenes("door", scenes);
    EXPECT_EQ(scenes, (std::set<std::string>{"attic", "hall"}));
    EXPECT_FALSE(item->is_target_in_scene("door", "cellar"));
}

// Only design mode writes the "normal" state's default click action.
TEST(SlotActions, DesignModeWritesTheNormalStatesTake)
{
    for (bool design : {false, true}) {
        Play p;
        // Must be set before the item is attached, because the default action is written during
        // attaching. The configuration outlives the Play world, so the flag is taken back before
        // the first check.
        tovak::popcap::application_configuration().set_bool("debug/@design_mode", design);
        tovak::popcap::application_configuration().load_values();
        auto item = attached(p, "key");
        tovak::popcap::application_configuration().set_bool("debug/@design_mode", false);
        tovak::popcap::application_configuration().load_values();
        tovak::popcap::PopCapPropertyHolder state("root/scenes/hall/objects/key/states/normal", "hall");
        // The fallback "-" marks a missing attribute. Without design mode "actions" is there but
        // empty, while the take_from_inventory node below has no "drag" at all.
        EXPECT_EQ(state.value("actions", "-"), design ? "take_from_inventory" : "") << design;
        tovak::popcap::PopCapPropertyHolder take("root/scenes/hall/objects/key/states/normal/take_from_inventory",
                                                 "hall");
        if (design) {
            EXPECT_EQ(take.value("drag", "-"), "true");
            EXPECT_EQ(take.value("just_select", "-"), "false");
            EXPECT_FLOAT_EQ(take.float_value("action_delay", 0), -1.0f);
            EXPECT_EQ(item->click_actions().size(), 1u);
        } else {
            EXPECT_EQ(take.value("drag", "-"), "-");
        }
    }
}
