/*
 * Sends custom actions and game events into a playtest::Play session and checks what the inventory
 * makes of them. Requests enter through Play::custom or the session's actions dispatcher; their
 * effects are read from the inventory itself (slots, flights, hide timers, leaving items) and from
 * the raised and posted records of the session. The tests move time on by calling Play::update or
 * by updating a recorded renderable, so the order of those calls decides whether an item is still
 * flying, has landed, or the panel has closed again.
 */
#include "tests/game/play/inventory/InventoryFixture.h"

#include "game/play/inventory/KRInventoryShowController.h"

#include <gtest/gtest.h>

using namespace playtest;

namespace {

// Null when the controller is gone or of another type; the tests dereference the result without
// asking.
std::shared_ptr<KRInventoryShowController> shower_of(const Play& p)
{
    return std::dynamic_pointer_cast<KRInventoryShowController>(p.inventory->show_controller().lock());
}

} // namespace

TEST(InventoryActions, TakeObjectInstantlyAddsEveryListedItemAtOnce)
{
    Play p;
    p.hall_item("a");
    p.hall_item("b");
    p.custom("take_object", {{"name", "a; b"}});
    EXPECT_EQ(p.inventory->slots_count(), 0u); // without "instantly" nothing here
    p.custom("take_object", {{"name", "a; b"}, {"instantly", "true"}});
    EXPECT_EQ(p.raised, (std::vector<std::string>{"take_inventory_item:a", "take_inventory_item:b"}));
    EXPECT_EQ(p.posted,
              (std::vector<std::string>{"inventory_item&name=a&action=get", "inventory_item&name=b&action=get"}));
    EXPECT_EQ(p.inventory->slots_count(), 2u);
    EXPECT_TRUE(p.inventory->hide_timers().empty());
    p.update(); // the scene items leave the hall
    EXPECT_EQ(p.scene->objects_count(), 0u);
}

TEST(InventoryActions, TwoClicksBeforeAnUpdateTakeOnce)
{
    Play p;
    auto key = p.hall_item("key");
    // Both clicks come without an update between them, so the second one meets the key already in
    // flight and must start neither a second flight nor a second renderable.
    for (int i = 0; i < 2; ++i)
        p.session.actions_dispatcher().dispatch(logic::GameEvent(ids::click_inventory_item, key));
    EXPECT_EQ(p.inventory->in_flight().size(), 1u);
    EXPECT_EQ(p.raised, std::vector<std::string>{"add_renderable:1,0"});
    EXPECT_TRUE(shower_of(p)->is_shown());
    // The picture lands: the item is added and the panel closes one level a second later.
    p.renderables[0]->update(1.0f);
    EXPECT_FALSE(p.inventory->is_busy());
    EXPECT_EQ(p.raised.back(), "take_inventory_item:key");
    EXPECT_EQ(p.inventory->hide_timers().size(), 1u);
    p.update(1.0f);
    EXPECT_FALSE(shower_of(p)->is_shown());
}

TEST(InventoryActions, TakeableLocksAreCounted)
{
    Play p;
    const tovak::BasicStrDup coin(std::string("coin"));
    // Each "false" adds a lock and each "true" takes one away: 2 - 1 leaves one lock here, and the
    // "true" below brings the count to 0.
    for (const char* takeable : {"false", "false", "true"})
        p.custom("inventory_item_takeable", {{"name", "coin"}, {"takeable", takeable}});
    EXPECT_FALSE(p.inventory->is_takeable(coin));
    p.custom("inventory_item_takeable", {{"name", "coin"}, {"takeable", "true"}});
    EXPECT_TRUE(p.inventory->is_takeable(coin));
}

TEST(InventoryActions, ShowInventoryHoldsThePanelForItsTime)
{
    Play p;
    p.custom("show_inventory", {});
    EXPECT_FALSE(shower_of(p)->is_shown());
    p.custom("show_inventory", {{"time", "2"}});
    // The hold lasts through 1.5 of its 2 seconds and ends with the next 0.5.
    EXPECT_EQ(shower_of(p)->holds(), 1);
    p.update(1.5f);
    EXPECT_TRUE(shower_of(p)->is_shown());
    p.update(0.5f);
    EXPECT_FALSE(shower_of(p)->is_shown());
}

TEST(InventoryActions, ATakeFromTheDialogWithoutADialogAddsAtOnce)
{
    Play p;
    p.session.actions_dispatcher().dispatch(logic::TextEvent(ids::take_inventory_item_from_dialog, "map"));
    ASSERT_EQ(p.inventory->slots_count(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<GlobalInventoryItemGameObject>(p.inventory->slot_item(0).lock()));
    EXPECT_EQ(p.raised, std::vector<std::string>{"take_inventory_item:map"});
    EXPECT_TRUE(shower_of(p)->is_shown());
    p.update(1.0f);
    EXPECT_FALSE(shower_of(p)->is_shown());
}

TEST(InventoryActions, SwitchingTheInterfaceModeTakesThePanelOutAndBack)
{
    Play p;
    auto parent = std::make_shared<tovak::popcap::Control>();
    const auto panel = p.inventory->inventory_control().lock();
    parent->add_child(panel.get());
    p.custom("switch_interface_mode", {{"mode", "tasks"}});
    EXPECT_TRUE(p.inventory->is_interface_off());
    EXPECT_EQ(panel->parent(), nullptr);
    // Naming the same mode again must not toggle it: the interface stays off until a list of modes
    // holds "inventory".
    p.custom("switch_interface_mode", {{"mode", "tasks"}});
    EXPECT_TRUE(p.inventory->is_interface_off());
    p.custom("switch_interface_mode", {{"mode", "inventory; tasks"}});
    EXPECT_FALSE(p.inventory->is_interface_off());
}

TEST(InventoryActions, RemoveClearAndRestate)
{
    Play p;
    for (const char* name : {"a", "b", "c"})
        p.custom("add_global_inventory_item", {{"name", name}});
    p.custom("inventory_item_set_state", {{"name", "b"}, {"state", "broken"}});
    EXPECT_EQ(p.inventory->slot_item(1).lock()->state().str(), "broken");
    p.custom("remove_from_inventory", {{"name", "a; c"}});
    ASSERT_EQ(p.inventory->slots_count(), 1u);
    p.custom("clear_inventory", {});
    EXPECT_EQ(p.inventory->slots_count(), 0u);
    // Removing by name and clearing both send items here: a and c first, then b. No update has
    // run, so all three are still leaving.
    EXPECT_EQ(p.inventory->leaving().size(), 3u);
}
