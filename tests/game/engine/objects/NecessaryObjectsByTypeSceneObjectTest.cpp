/*
 * Collecting scene objects by kind is followed here from the task event to the finished inventory
 * item. A shared fixture puts seven coins into a scene whose data asks for five, and replaces the
 * flight to the panel with one that ends only when a test calls the stored callback. The tests
 * then check slots, panel holds, the event log and the saved form. The flight maker and the
 * overrides are process-wide, so they are reset before a test ends.
 */
#include "game/engine/objects/NecessaryObjectsByTypeSceneObject.h"
#include "game/engine/objects/SceneObjectFactory.h"

#include "game/logic/ActionNames.h"
#include "game/logic/GameObjects.h"
#include "game/render/BaseRenderable.h"

#include "support/engine/objects/KindItemStandIn.h"
#include "support/engine/objects/ObjectsHarness.h"

#include "tovak/Exception.h"
#include "win32/MessageBox.h"

#include "tests/support/engine/inventory/CountingShowController.h"

#include "tests/support/engine/inventory/TestInventory.h"

#include <gtest/gtest.h>

using namespace objectstest;
using enginetest::GlobalInventoryItemGameObject;
using enginetest::InventoryGameObject;
using enginetest::InventoryItemGameObject;

namespace {

const char* const coin_scene =
    "<root><scenes><s1><collect_in_groups><by_type><coin need_objects=\"5\"/></by_type></collect_in_groups>"
    "<stored_actions><necessary_objects_by_type_taked><types><coin actions=\"play_sound\"><play_sound name=\"ding\"/>"
    "</coin></types></necessary_objects_by_type_taked></stored_actions></s1></scenes></root>";

class FlightRecorder : public BaseRenderable {
public:
    void draw(Sexy::Graphics&) override {}
};

// Members are destroyed in reverse order, so the registrator goes first, while the dispatcher
// inside h still exists.
struct KindFixture {
    KindFixture() : h(coin_scene)
    {
        register_scene_object_factories();
        KindItemStandIn::register_factory();
        inventory = std::make_shared<InventoryGameObject>();
        h.game->add_game_object(inventory);
        // The maker is static and its lambda holds this, so the destructor has to replace it, or a
        // later flight would call into a dead fixture. Callbacks land in ends in the order the
        // flights start.
        NecessaryObjectsByTypeSceneObject::set_flight_maker(
            [this](const std::shared_ptr<Sexy::Image>&, const math::Point2<int>&, int,
                   const std::shared_ptr<BaseInventoryControl>&, std::function<void()> end) {
                ends.push_back(std::move(end));
                return std::make_shared<FlightRecorder>();
            });
        for (int i = 0; i < 7; ++i) {
            coins.push_back(std::make_shared<KindItemStandIn>("coin" + std::to_string(i), "coin"));
            h.scene->add_object(coins.back());
        }
        h.add_and_start(list);
        registrator = std::make_unique<logic::PacketActionRegistrator>(&h.dispatcher());
        for (auto id : {ids::take_object, ids::take_object_by_type, ids::necessary_objects_by_type_taked})
            registrator->add(id, [this](const logic::BaseAction& a) {
                // The cast is unchecked, so only ids dispatched as GameEvent may stand in this
                // list. An event without an object logs its bare name.
                auto object = static_cast<const logic::GameEvent&>(a).as<RenderableSceneObject>();
                h.scene->events.push_back(a.id.name() + (object ? " " + object->name() : ""));
            });
    }
    ~KindFixture() { NecessaryObjectsByTypeSceneObject::set_flight_maker({}); }

    void task(const std::string& kind)
    {
        NamedProperties record(tovak::BasicStrDup("items_by_type_task"));
        record.set_text(tovak::BasicStrDup("name"), kind);
        h.dispatcher().dispatch(logic::CustomActionEvent(record));
    }
    void click(int i) { h.dispatcher().dispatch(logic::GameEvent(ids::click_takeable_object, coins[i])); }
    int holds() { return enginetest::holds(*inventory); }

    Harness h;
    std::shared_ptr<InventoryGameObject> inventory;
    std::shared_ptr<NecessaryObjectsByTypeSceneObject> list = std::make_shared<NecessaryObjectsByTypeSceneObject>();
    std::vector<std::shared_ptr<KindItemStandIn>> coins;
    std::vector<std::function<void()>> ends;
    std::unique_ptr<logic::PacketActionRegistrator> registrator;
};

} // namespace

TEST(NecessaryObjectsByType, AKindIsCollectedUpToItsNeedAndBecomesOneInventoryItem)
{
    KindFixture f;
    f.task("coin");
    // Asking again for a kind already listed adds nothing, so one entry remains after three tasks.
    f.task("coin");
    f.task("button"); // no such object in the scene
    ASSERT_EQ(f.list->kinds().size(), 1u);
    const auto& kind = *f.list->kinds()[0];
    EXPECT_EQ(kind.total(), 7u);
    EXPECT_EQ(kind.needed(), 5u);
    EXPECT_EQ(kind.left(), 5u);

    // The rope comes first and takes slot 0, which puts the kind's slot at index 1.
    f.inventory->add_item("rope", "rope");
    f.h.scene->update(0.1f); // the kind's slot is made
    EXPECT_TRUE(f.list->kinds_without_slot().empty());
    ASSERT_EQ(f.inventory->slots_count(), 2u);
    EXPECT_TRUE(f.inventory->slot(1).by_kind);

    for (int i = 0; i < 5; ++i)
        f.click(i);
    f.click(0); // already flying
    // Six clicks give five flights, and each flight holds the panel once.
    EXPECT_EQ(f.ends.size(), 5u);
    EXPECT_EQ(f.holds(), 5);
    EXPECT_FALSE(f.coins[0]->is_visible());
    for (int i = 0; i < 4; ++i)
        f.ends[i]();
    // With the log cleared after four arrivals, only the effects of the last one are compared: the
    // coin's own events, then the kind's stored actions, then the completion event, which carries
    // no object.
    f.h.scene->events.clear();
    f.ends[4]();
    EXPECT_EQ(f.h.scene->events,
              (std::vector<std::string>{"take_object coin4", "take_object_by_type coin4", "custom_action play_sound",
                                        "necessary_objects_by_type_taked"}));
    EXPECT_TRUE(f.list->kinds().empty());
    // The collected item takes the kind's slot.
    ASSERT_EQ(f.inventory->slots_count(), 2u);
    EXPECT_EQ(f.inventory->slot(1).items, std::vector<std::string>{"coin_collected"});

    // Each arrival holds the panel 2 s more; the taken coins leave at the next update.
    f.h.scene->update(1.0f);
    EXPECT_EQ(f.holds(), 5);
    EXPECT_FALSE(f.coins[0]->owner());
    EXPECT_TRUE(f.coins[5]->owner());
    f.h.scene->update(1.0f);
    EXPECT_EQ(f.holds(), 0);
    f.click(5); // the list is done
    EXPECT_EQ(f.ends.size(), 5u);
}

TEST(NecessaryObjectsByType, CollectingTheWholeGroupAndASecondCollectedItem)
{
    // At 1 the need becomes the whole group, 7 coins instead of 5. The later -1 takes this back,
    // and the second half relies on it to finish with five coins.
    override_collect_whole_group(1);
    {
        KindFixture f;
        f.task("coin");
        EXPECT_EQ(f.list->kinds()[0]->needed(), 7);
    }
    override_collect_whole_group(-1);

    override_design_mode(1);
    std::vector<win32::MessageBoxRequest> boxes;
    // The hook holds boxes by reference. It is put back ahead of the first ASSERT after it, since
    // a failed ASSERT leaves the test early and a remaining hook would write to a dead vector.
    auto previous = win32::set_message_box_hook([&boxes](const win32::MessageBoxRequest& box) {
        boxes.push_back(box);
        return win32::IDOK;
    });
    KindFixture f;
    f.inventory->add_item("coin_collected", "coin_collected");
    f.task("coin");
    NamedProperties take(tovak::BasicStrDup("take_object"));
    // The names are split at semicolons, and "nothing", which matches no object, is passed over.
    // The five real coins meet the need, so this one action finishes the kind and runs into the
    // coin_collected item added above.
    take.set_text(tovak::BasicStrDup("name"), "coin0; coin1; coin2; nothing; coin3; coin4");
    take.set_text(tovak::BasicStrDup("instantly"), "true");
    f.h.dispatcher().dispatch(logic::CustomActionEvent(take));
    win32::set_message_box_hook(previous);
    override_design_mode(-1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].flags, win32::MB_ICONINFORMATION);
    EXPECT_EQ(boxes[0].text, "Попытка добавить в инвентарь еще один coin_collected");
    EXPECT_EQ(f.inventory->find_slot("coin_collected"), 0);
    EXPECT_EQ(f.inventory->slots_count(), 1u); // no second one
    EXPECT_NE(std::find(f.h.scene->events.begin(), f.h.scene->events.end(), "custom_action play_sound"),
              f.h.scene->events.end());
    EXPECT_TRUE(f.ends.empty()); // taken instantly, no flight
}

TEST(NecessaryObjectsByType, SavedFormSharesTheKindRecordAndCountsFlightsAfterLoading)
{
    KindFixture f;
    f.task("coin");
    // One coin is in flight and no update has run, so the saved form holds a flight and a kind
    // still without a slot.
    f.click(0);
    const std::string form = saved(*f.list);
    // The kind record is written in full in the first list and as a back-reference in the second.
    const std::string record = hex(saved(*f.list->kinds()[0]));
    const std::string whole = hex(form);
    const size_t first = whole.find(record);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(whole.find(record, first + 1), std::string::npos);

    auto back = std::make_shared<NecessaryObjectsByTypeSceneObject>();
    bool good = false;
    load_from(*back, form, &good);
    ASSERT_TRUE(good);
    ASSERT_EQ(back->kinds().size(), 1u);
    ASSERT_EQ(back->kinds_without_slot().size(), 1u);
    // Comparing pointers shows that both lists share one kind object again after loading, not two
    // equal copies.
    EXPECT_EQ(back->kinds()[0], back->kinds_without_slot()[0]);
    EXPECT_EQ(back->flying_count(), 1u);

    // A newer form is refused; a truncated one fails.
    std::string newer = form;
    newer[0] = 1;
    EXPECT_THROW(load_from(*back, newer), tovak::io::IOVersionException);
    for (size_t cut : {size_t(4), form.size() / 2, form.size() - 1}) {
        auto part = std::make_shared<NecessaryObjectsByTypeSceneObject>();
        // The flag is still true from the load above, so the first round passes only if load_from
        // itself sets it to false.
        load_from(*part, form.substr(0, cut), &good);
        EXPECT_FALSE(good) << cut;
    }
}

TEST(NecessaryObjectsByType, AFlightCutShortByADetachReleasesItsHoldAndCountsAtTheNextUpdate)
{
    KindFixture f;
    f.task("coin");
    f.h.scene->update(0.1f);
    f.click(2);
    EXPECT_EQ(f.holds(), 1);
    // Detaching gives the hold back at once, but the take is not lost: its events come with the
    // first update after attaching, and the need drops from 5 to 4.
    f.list->detach();
    EXPECT_EQ(f.holds(), 0);
    f.list->attach();
    f.h.scene->events.clear();
    f.h.scene->update(0.1f);
    EXPECT_EQ(f.h.scene->events, (std::vector<std::string>{"take_object coin2", "take_object_by_type coin2"}));
    EXPECT_EQ(f.list->kinds()[0]->left(), 4);
    // The callback outlives the detach; counting it again would bring the need down to 3.
    f.ends[0](); // the old flight's late end counts nothing more
    EXPECT_EQ(f.list->kinds()[0]->left(), 4);
}
