#include "tests/game/play/inventory/InventoryFixture.h"

#include "game/engine/base/data/ItemsByType.h"
#include "game/play/inventory/InventoryControl.h"
#include "game/play/inventory/InventoryItemsByTypeGameObject.h"

#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

using namespace playtest;
using objectstest::hex;
using objectstest::unhex;

namespace {

const std::string item_xml = R"(<root><scenes><hall><objects>
  <x slot_name="s"/><y slot_name="s"/><z slot_name="t"/>
</objects></hall></scenes></root>)";

std::string panel_of(int visible)
{
    return R"(<root><gui><interface><inventory slots_count=")" + std::to_string(visible) +
           R"("/></interface></gui></root>)";
}

// The inventory with a panel of `visible` slots and `slots` slots of one item each ("i0", ...).
struct Slots : Play {
    Slots(int slots, int visible) : Play("<root/>", panel_of(visible))
    {
        for (int i = 0; i < slots; ++i)
            inventory->place_item(item("i" + std::to_string(i)));
    }
    InventoryGameObject::SlotPtr item(const std::string& name)
    {
        return std::make_shared<InventoryItemGameObject>(hall_item(name));
    }
};

std::string saved_bytes(const tovak::io::Object& object)
{
    std::stringbuf buffer;
    tovak::io::OStream out(&buffer);
    object.save(out);
    return buffer.str();
}

// Loads the bytes into the object; false when the stream failed or a failure was raised.
bool loads(tovak::io::Object& object, const std::string& bytes)
{
    std::stringbuf buffer(bytes);
    tovak::io::IStream in(&buffer);
    try {
        object.load(in);
    } catch (const tovak::io::Failure&) {
        return false;
    }
    return in.good();
}

} // namespace

// Items of one slot name share a slot, the last on top; others open slots at the end.
TEST(InventorySlots, SlotNamesShareSlotsAndTheLastIsOnTop)
{
    Play p(item_xml);
    for (const char* name : {"x", "y", "z"})
        p.inventory->place_item(std::make_shared<InventoryItemGameObject>(p.hall_item(name)));
    ASSERT_EQ(p.inventory->slots_count(), 2u);
    EXPECT_EQ(p.inventory->slot_size(0), 2u);
    EXPECT_EQ(p.inventory->slot_item(0).lock()->item_name().str(), "y");
    EXPECT_EQ(p.inventory->find_slot("y"), 0);
    EXPECT_EQ(p.inventory->find_slot("x"), -1); // not on top
    EXPECT_TRUE(p.inventory->find_item_slot(tovak::BasicStrDup(std::string("x"))));
    try {
        p.inventory->slot_size(5);
        ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
    }
    EXPECT_THROW(p.inventory->slot_item(2), std::out_of_range);
}

TEST(InventorySlots, TheWindowFollowsTheSlot)
{
    struct Case {
        int slots, visible, first, index, want_first, want_index;
    };
    for (const Case& c : {Case{10, 4, 0, 9, 6, 3}, Case{10, 4, 6, 1, 0, 1}, Case{10, 4, 6, 7, 6, 1},
                          Case{10, 4, 0, -3, 0, 0}, Case{10, 4, 3, 8, 6, 2}}) {
        Slots s(c.slots, c.visible);
        s.inventory->set_first_visible(c.first);
        int index = c.index;
        s.inventory->make_slot_visible(index);
        EXPECT_EQ(s.inventory->first_visible(), c.want_first) << c.index << " from " << c.first;
        EXPECT_EQ(index, c.want_index) << c.index << " from " << c.first;
    }
}

TEST(InventorySlots, RemovingTheLastItemOfASlotPullsTheWindowBack)
{
    Slots s(5, 3);
    s.inventory->set_first_visible(2);
    s.inventory->compact_slots("i3");
    EXPECT_EQ(s.inventory->slots_count(), 4u);
    EXPECT_EQ(s.inventory->first_visible(), 1);
    EXPECT_EQ(s.inventory->leaving().size(), 1u);
    s.inventory->compact_slots("nobody");
    EXPECT_EQ(s.inventory->slots_count(), 4u);
    s.update(); // the item leaves the game
    EXPECT_TRUE(s.inventory->leaving().empty());
}

// A "slots_count" below 1 leaves the panel without slots: the slot queries answer (0, 0) and 0 x 0
// instead of dividing by zero, and scrolling still keeps its window.
TEST(InventorySlots, ASlotCountBelowOneLeavesThePanelWithoutSlots)
{
    for (int count : {0, -3}) {
        Slots s(3, count);
        const auto panel = s.inventory->inventory_control().lock();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->panel_slot_count(), 0);
        EXPECT_EQ(panel->panel_slot_position(7), tovak::math::Point2<int>(0, 0));
        EXPECT_EQ(panel->panel_slot_dimensions(7), tovak::math::Dimensions2<int>(0, 0));
        int index = 2;
        s.inventory->make_slot_visible(index);
        EXPECT_EQ(index, 0);
        EXPECT_EQ(s.inventory->first_visible(), 2);
    }
}

// Open twice, close once: open; the control made again replays this object's opens only.
TEST(InventoryPanel, TheRemadeControlReplaysTheOpensOnly)
{
    Play p;
    p.inventory->open();
    p.inventory->open();
    p.inventory->close();
    EXPECT_TRUE(p.inventory->is_open());
    // Another holder's hold on the old controller does not move to the new one.
    p.inventory->show_controller().lock()->show(3, 0);
    p.session.actions_dispatcher().dispatch(logic::BaseAction(ids::make_app_window));
    const auto shower = std::dynamic_pointer_cast<KRInventoryShowController>(p.inventory->show_controller().lock());
    ASSERT_TRUE(shower);
    EXPECT_EQ(shower->holds(), 1);
    EXPECT_EQ(p.inventory->first_visible(), 0);
    // That holder's hide on the new controller takes nobody's hold; this object's close ends its own.
    shower->hide();
    EXPECT_EQ(shower->holds(), 0);
    p.inventory->close();
    EXPECT_FALSE(p.inventory->is_open());
    EXPECT_EQ(shower->holds(), 0);
}

// Saved forms

TEST(InventorySaved, ANewInventoryAndTheInterfaceOffByte)
{
    Play p;
    EXPECT_EQ(hex(saved_bytes(*p.inventory)), "04000000" + std::string(5 * 8, '0') + "00" + std::string(16, '0'));
    EXPECT_EQ(saved_bytes(*p.inventory).size(), 33u);
    Play tasks_only("<root/>", R"(<root><common><params enabled_interface_modes="tasks"/></common></root>)");
    EXPECT_EQ(hex(saved_bytes(*tasks_only.inventory)).substr(48, 2), "01");
    EXPECT_TRUE(tasks_only.inventory->is_interface_off());
}

TEST(InventorySaved, OlderFormsAndTheLongCount)
{
    Play p;
    p.inventory->set_first_visible(3);
    // Version 0: five zero counts and nothing after them.
    ASSERT_TRUE(loads(*p.inventory, unhex("00000000" + std::string(5 * 8, '0'))));
    EXPECT_EQ(p.inventory->first_visible(), 0);
    EXPECT_EQ(p.inventory->open_count(), 0);
    EXPECT_FALSE(p.inventory->is_interface_off());
    // A count of -2 announces the real one in the next word.
    Play saved_one;
    saved_one.inventory->place_item(std::make_shared<InventoryItemGameObject>(saved_one.hall_item("coin")));
    std::string bytes = saved_bytes(*saved_one.inventory);
    bytes = bytes.substr(0, 4) + unhex("FEFFFFFF 01000000") + bytes.substr(8);
    Play loaded;
    ASSERT_TRUE(loads(*loaded.inventory, bytes));
    ASSERT_EQ(loaded.inventory->slots_count(), 1u);
    EXPECT_EQ(loaded.inventory->slot_item(0).lock()->item_name().str(), "coin");
}

// A form newer than the reader, counts the bytes left cannot hold and an open count past the panel's
// are refused; a record cut at any byte fails cleanly and leaves the inventory as it was.
TEST(InventorySaved, NewerFormsHugeCountsAndCutRecordsAreRefused)
{
    Play p;
    p.inventory->place_item(std::make_shared<InventoryItemGameObject>(p.hall_item("coin")));
    const std::string bytes = saved_bytes(*p.inventory);
    Play other;
    std::stringbuf newer(unhex("05000000") + bytes.substr(4));
    tovak::io::IStream newer_in(&newer);
    EXPECT_THROW(other.inventory->load(newer_in), tovak::io::IOVersionException);
    EXPECT_FALSE(loads(*other.inventory, unhex("04000000 FFFFFF7F") + bytes.substr(8)));
    EXPECT_FALSE(loads(*other.inventory, unhex("04000000 FEFFFFFF 00000010") + bytes.substr(8)));
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        Play fresh;
        EXPECT_FALSE(loads(*fresh.inventory, bytes.substr(0, cut))) << cut;
        EXPECT_EQ(fresh.inventory->slots_count(), 0u) << cut;
    }
    // An open count past what the panel holds (attaching would replay every open) is refused and
    // leaves the inventory as it was; the counts an inventory makes load.
    for (const auto& [count, good] :
         {std::pair{"FFFFFF7F", false}, std::pair{"01040000", false}, std::pair{"00040000", true},
          std::pair{"01000000", true}, std::pair{"FFFFFFFF", true}}) {
        Play fresh;
        EXPECT_EQ(loads(*fresh.inventory, bytes.substr(0, bytes.size() - 4) + unhex(count)), good) << count;
        EXPECT_EQ(fresh.inventory->slots_count(), good ? 1u : 0u) << count;
    }
    auto item = std::make_shared<InventoryItemGameObject>();
    std::stringbuf slot_newer(unhex("00000000 01000000"));
    tovak::io::IStream slot_in(&slot_newer);
    EXPECT_THROW(item->load(slot_in), tovak::io::IOVersionException);
}

// Saved while an item flies: the loaded inventory adds it at the first update.
TEST(InventorySaved, AnItemSavedInFlightLandsAtTheFirstUpdate)
{
    Play p;
    auto medal = p.hall_item("medal");
    p.session.actions_dispatcher().dispatch(logic::GameEvent(ids::click_inventory_item, medal));
    ASSERT_TRUE(p.inventory->is_busy());
    const std::string bytes = saved_bytes(*p.inventory);
    Play loaded;
    ASSERT_TRUE(loads(*loaded.inventory, bytes));
    EXPECT_TRUE(loaded.inventory->is_busy());
    EXPECT_EQ(loaded.inventory->slots_count(), 0u);
    loaded.update();
    EXPECT_FALSE(loaded.inventory->is_busy());
    ASSERT_EQ(loaded.inventory->slots_count(), 1u);
    EXPECT_EQ(loaded.raised, std::vector<std::string>{"take_inventory_item:medal"});
}

TEST(InventorySaved, TheItemObjectsForm)
{
    Play p;
    auto item = std::make_shared<InventoryItemGameObject>(p.hall_item("key"));
    const std::string bytes = saved_bytes(*item);
    EXPECT_EQ(hex(bytes.substr(0, 26)),
              hex(unhex("00000000 00000000 06000000") + "normal" + unhex("04000000") + "hall"));
    EXPECT_GT(bytes.size(), 26u); // then the scene item's reference
    auto kind = std::make_shared<InventoryItemsByTypeGameObject>("cellar", std::make_shared<ItemsByType>("coin", 3, 3));
    EXPECT_EQ(kind->item_name().str(), "coin");
    EXPECT_EQ(kind->slot_name().str(), "coin");
    EXPECT_TRUE(kind->sub_scene().str().empty());
    auto global = std::make_shared<GlobalInventoryItemGameObject>(p.hall_item("map"));
    EXPECT_EQ(global->scene_name().str(), "common_scene");
}

// A flight whose renderable died without landing (its layer cleared, never drawn) kept the
// inventory busy for ever, and the scene ignored every press; it lands on the next update.
TEST(InventoryFlights, AFlightThatDiesWithoutLandingLandsOnTheNextUpdate)
{
    Play p;
    p.session.actions_dispatcher().dispatch(logic::GameEvent(ids::click_inventory_item, p.hall_item("key")));
    ASSERT_EQ(p.renderables.size(), 1u);
    p.renderables[0]->kill();
    p.update();
    EXPECT_FALSE(p.inventory->is_busy());
    EXPECT_EQ(p.inventory->slots_count(), 1u);
    EXPECT_EQ(p.raised.back(), "take_inventory_item:key");
}

// Names with "&", "=" or "%" would break the statistics event's fields: they are percent-encoded.
TEST(InventoryFlights, ItemNamesArePercentEncodedInTheStatisticsEvent)
{
    Play p;
    for (const char* name : {"key", "a&b=c%d"}) {
        p.custom("add_global_inventory_item", {{"name", name}});
    }
    EXPECT_EQ(p.posted, (std::vector<std::string>{"inventory_item&name=key&action=get",
                                                  "inventory_item&name=a%26b%3Dc%25d&action=get"}));
}

// The screen may keep a flight after the inventory has gone: its landing then reaches nobody.
TEST(InventoryFlights, AFlightOutlivingItsInventoryLandsOnNobody)
{
    std::shared_ptr<BaseRenderable> flight;
    {
        Play p;
        p.session.actions_dispatcher().dispatch(logic::GameEvent(ids::click_inventory_item, p.hall_item("key")));
        ASSERT_EQ(p.renderables.size(), 1u);
        flight = p.renderables[0];
        p.renderables.clear();
        p.game->remove_game_object(p.inventory.get());
        p.inventory.reset();
    }
    flight->update(1.0f);
    EXPECT_TRUE(flight->is_dead());
}
