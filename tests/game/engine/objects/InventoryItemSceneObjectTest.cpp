/*
 * Runs inventory items in a scene with an inventory, stubbed conditions and a listener that
 * records which items are taken. The tests follow an item from the click, through its conditions
 * and the inventory's locks, to the event or the refusal actions. Others save and load items in
 * several form versions, make them through the factory and look at the resources they list. The
 * conditions service and the reachability test are shared by the whole process, so whoever
 * installs one must clear it.
 */
#include "game/engine/objects/InventoryItemSceneObject.h"
#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/objects/SceneObjectFactory.h"
#include "game/engine/support/SceneExitServices.h"

#include "game/logic/ActionNames.h"
#include "game/logic/GameObjects.h"

#include "support/engine/objects/ObjectsHarness.h"

#include "tovak/Exception.h"

#include "tests/support/engine/inventory/TestInventory.h"

#include <gtest/gtest.h>

using namespace objectstest;
using enginetest::GlobalInventoryItemGameObject;
using enginetest::InventoryGameObject;
using enginetest::InventoryItemGameObject;

namespace {

// Conditions hold unless their text names "closed".
class TextConditions : public SceneExitServices {
public:
    bool test_active_conditions(const NamedProperties& record, logic::BaseScene*) override
    {
        std::string text;
        // A record without this property leaves the text empty, and empty text counts as
        // conditions that hold.
        record.get_text(tovak::BasicStrDup("conditions"), text);
        return text.find("closed") == std::string::npos;
    }
};

struct ItemFixture {
    explicit ItemFixture(const std::string& objects)
        : h("<root><scenes><s1><objects>" + objects + "</objects></s1></scenes></root>")
    {
        SceneExitServices::install(std::make_shared<TextConditions>());
        inventory = std::make_shared<InventoryGameObject>();
        h.game->add_game_object(inventory);
        clicks = std::make_unique<logic::PacketActionRegistrator>(&h.dispatcher());
        clicks->add(ids::click_inventory_item, [this](const logic::BaseAction& a) {
            // The cast is unchecked: it relies on this action id being sent with a GameEvent. An
            // event that carries no such item is recorded as "-", so it still shows up in the
            // list.
            auto item = static_cast<const logic::GameEvent&>(a).as<InventoryItemSceneObject>();
            taken.push_back(item ? item->name() : "-");
        });
    }
    ~ItemFixture() { SceneExitServices::install(nullptr); }

    Harness h;
    std::shared_ptr<InventoryGameObject> inventory;
    // Declared after the harness and so destroyed before it, while the dispatcher it points to
    // still exists.
    std::unique_ptr<logic::PacketActionRegistrator> clicks;
    std::vector<std::string> taken;
};

// The key's condition holds and the rope's fails by the word "closed". The rope also has a slot
// name of its own and an action to run on refusal.
const char* const items = "<key><can_take conditions=\"door_open\"/></key>"
                          "<rope slot_name=\"ropes\"><can_take conditions=\"closed\"/>"
                          "<cant_take_actions actions=\"play_sound\"><play_sound name=\"nope\"/></cant_take_actions>"
                          "</rope>";

} // namespace

TEST(InventoryItemSceneObject, AClickTakesTheItemOnlyWhileItsConditionsHoldAndItsNameIsFree)
{
    ItemFixture f(items);
    auto key = std::make_shared<InventoryItemSceneObject>("key", 0);
    auto rope = std::make_shared<InventoryItemSceneObject>("rope", 0);
    f.h.add_and_start(key);
    f.h.add_and_start(rope);
    EXPECT_EQ(key->slot_name().str(), "key");
    EXPECT_EQ(rope->slot_name().str(), "ropes");
    EXPECT_EQ(key->cursor_name().str(), "active_object");

    key->on_click({0, 0});
    rope->on_click({0, 0});
    // Both were clicked, but the rope sent no taking event; its refusal ran play_sound instead, as
    // the scene's last event shows.
    EXPECT_EQ(f.taken, std::vector<std::string>{"key"});
    EXPECT_EQ(f.h.scene->events.back(), "custom_action play_sound");

    // A locked name cannot be taken although its conditions hold; each lock wants its unlock.
    f.inventory->set_item_takeable("key", false);
    f.inventory->set_item_takeable("key", false);
    f.inventory->set_item_takeable("key", true);
    // Two locks less one unlock leave one, so the name is still held; the next unlock brings it to
    // none.
    EXPECT_FALSE(key->can_take());
    f.inventory->set_item_takeable("key", true);
    EXPECT_TRUE(key->can_take());

    // Without an inventory nothing can be taken.
    f.h.game->remove_game_object(f.inventory.get());
    // The same item could be taken a moment ago, so the inventory has to be looked for anew at
    // each question.
    EXPECT_FALSE(key->can_take());
}

TEST(InventoryItemSceneObject, SavedFormsKeepOrRecomputeTheReachabilityVerdict)
{
    ItemFixture f(items);
    int asked = 0;
    // The lambda holds a reference to the local counter while the test function is stored
    // statically, so it must be replaced before this test returns.
    InventoryItemSceneObject::set_reachability_test([&asked](InventoryItemSceneObject&) {
        ++asked;
        return false;
    });
    auto key = std::make_shared<InventoryItemSceneObject>("key", 0);
    f.h.add_and_start(key);
    key->update(0.1f);
    key->update(0.1f);
    // The second update must not ask again: the first verdict is kept, even a negative one.
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(key->reachable_at_start());

    const std::string form = saved(*key);
    auto back = std::make_shared<InventoryItemSceneObject>();
    bool good = false;
    load_from(*back, form, &good);
    ASSERT_TRUE(good);
    EXPECT_FALSE(back->reachability_pending());
    EXPECT_FALSE(back->reachable_at_start());
    ASSERT_TRUE(back->can_take_conditions());
    std::string text;
    back->can_take_conditions()->get_text(tovak::BasicStrDup("conditions"), text);
    EXPECT_EQ(text, "door_open");

    // Version 1 lacks the verdict: the loaded item asks again at its first update.
    std::string v1 = form.substr(0, form.size() - 2);
    // The version is stored low byte first, so changing the first byte is enough for small
    // numbers.
    v1[0] = 1;
    auto older = std::make_shared<InventoryItemSceneObject>();
    load_from(*older, v1, &good);
    ASSERT_TRUE(good);
    EXPECT_TRUE(older->reachability_pending());
    EXPECT_TRUE(older->can_take_conditions());
    f.h.scene->add_object(older);
    older->update(0.1f);
    // One question came from the first key and one from this item; the item loaded with its
    // verdict added none.
    EXPECT_EQ(asked, 2);

    // A newer form than this class writes is refused.
    std::string newer = form;
    newer[0] = 3;
    EXPECT_THROW(load_from(*older, newer), tovak::io::IOVersionException);

    // The shared item wraps the item's form in a version of its own.
    auto global = std::make_shared<GlobalInventoryItemSceneObject>("coin", 0);
    const std::string global_form = hex(saved(*global));
    // Sixteen hex digits are eight bytes: the shared item's own version 0, then the inner item's
    // version 2, each in four bytes with the low byte first.
    EXPECT_EQ(global_form.substr(0, 16), "0000000002000000");
    InventoryItemSceneObject::set_reachability_test({});
}

TEST(InventoryItemSceneObject, TheFactoryMakesBothKindsFromTheObjectType)
{
    Harness h("<root><scenes><s1><objects><key object_type=\"inventory_item\"/>"
              "<map object_type=\"global_inventory_item\"/></objects></s1></scenes></root>");
    SceneObjects out;
    create_scene_object_by_name("s1", "key", out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<InventoryItemSceneObject>(out[0]));
    create_scene_object_by_name("s1", "map", out);
    // Still one object after the second call, so the factory replaces the list's contents and does
    // not append.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<GlobalInventoryItemSceneObject>(out[0]));
}

// A hidden item lists its inventory picture with the scene's visible objects: the slot draws it as
// soon as the item is taken, so it loads with the scene and not on the taking click.
TEST(InventoryItemSceneObject, ListsItsInventoryPictureWithTheVisibleObjects)
{
    InventoryItemSceneObject key("key", 0);
    key.hide();
    RenderableSceneObject::ResourceList list;
    key.collect_resources(list);
    const auto at =
        std::find_if(list.begin(), list.end(), [](const auto& entry) { return entry.first.str() == "inventory/key"; });
    // Has to stop the test here, as the next line would otherwise read through the end iterator.
    ASSERT_NE(at, list.end());
    EXPECT_EQ(at->second, int(visible_objects_resources));
}
