// The inventory item in the hand: what a use leaves pending and runs for each kind of use entry, the
// statistics texts, containers, the target search's ties, the selection distance and the emptied hand.
#include "tests/support/engine/input/InputTestObjects.h"

#include "game/engine/objects/BaseMiniGameSceneObject.h"
#include "game/engine/objects/InventoryItemSceneObject.h"
#include "game/engine/objects/MiniGameControls.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/scripting/EngineScriptRegistration.h"
#include "game/engine/scripting/LuaSceneWrapper.h"
#include "sexy/MemoryImage.h"
#include "support/engine/objects/ObjectsHarness.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"

#include "app/ConfigValue.h"
#include "app/Configuration.h"
#include "game/engine/objects/NecessaryObjectsByContourSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByTypeSceneObject.h"
#include "game/engine/support/ObjectInHandFlyBackRenderable.h"

#include "ScriptTestState.h"

#include "tests/support/engine/inventory/TestInventory.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>

namespace {

using namespace inputtest;
using Item = enginetest::InventoryItemGameObject;

// These cases measure the handler's own hand renderable: the one the support library installs at
// start-up is set aside for each of them and put back after it.
struct OwnHandRenderable : ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& test) override
    {
        // The listener hears of each test in the program, so the other suites must pass through
        // untouched and keep the installed maker.
        if (std::string(test.test_suite_name()) != "ItemInHand")
            return;
        // The setter returns the maker it replaces. A null maker leaves the handler to build its
        // own hand renderable.
        saved = kr::KestrelRoadSceneInputHandler::set_hand_renderable_maker(nullptr);
    }
    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        // The condition has to match the one in OnTestStart. Otherwise an empty or already moved
        // maker would be installed after a test that had set nothing aside.
        if (std::string(test.test_suite_name()) == "ItemInHand")
            kr::KestrelRoadSceneInputHandler::set_hand_renderable_maker(std::move(saved));
    }
    kr::KestrelRoadSceneInputHandler::HandMaker saved;
};
struct OwnHandRenderableRegistration : ::testing::Environment {
    // The environment is set up once before the first test, early enough for the listener to hear
    // them all. The listener list takes ownership of the new object.
    void SetUp() override { ::testing::UnitTest::GetInstance()->listeners().Append(new OwnHandRenderable); }
};
// Initialising this constant is what registers the environment, before main runs the tests.
// GoogleTest owns the environment from then on, so nothing here deletes it.
const auto* const own_hand_renderable = ::testing::AddGlobalTestEnvironment(new OwnHandRenderableRegistration);

// Adds to the common bench a key not yet in the hand and a door over the square from (0, 0) to
// (20, 20). The key has no use entry at first; each test adds the ones it needs.
struct ItemBench : Bench {
    ItemBench()
    {
        door->set_position(Point{0, 0});
        door->set_dimensions({20, 20});
        scene->add_object(door);
    }
    std::shared_ptr<Item> key = std::make_shared<Item>("key");
    std::shared_ptr<Box<>> door = std::make_shared<Box<>>("door", 1, 0, 0, 20, 20);
};

TEST(ItemInHand, EachUseEntryDecidesTheResetTheFlightAndTheRemoval)
{
    // The flags on the left go into the use entry and the columns after them are the outcome. A
    // plain entry leaves the item in the hand. Removal after use empties it without a flight
    // unless need_fly_back is set, and remove_from_inventory also runs a second action. With no
    // entry to follow, the hand is emptied with a flight back.
    const struct {
        const char* name;
        bool has_target, has_entry, remove_after_use, need_fly_back, remove_from_inventory;
        bool reset, fly_back;
        std::string run;
    } cases[] = {
        {"no target", false, false, false, false, false, true, true, "default_reaction"},
        {"no entry", true, false, false, false, false, true, true, "wrong_item"},
        {"{}", true, true, false, false, false, false, false, "open_door"},
        {"{remove_after_use}", true, true, true, false, false, true, false, "open_door"},
        {"{remove_after_use, need_fly_back}", true, true, true, true, false, true, true, "open_door"},
        {"{remove_from_inventory}", true, true, false, false, true, true, false, "open_door remove_from_inventory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ItemBench bench;
        // These two stand in when there is no matching entry: the key's "default" actions run when
        // there is no target, and the door's own actions for any item run when the key has no
        // entry for it.
        bench.key->use_entries()["default"].actions = actions({"default_reaction"});
        bench.door->set_any_inventory_item_actions(actions({"wrong_item"}));
        if (c.has_entry) {
            auto& entry = bench.key->use_entries()["door"];
            entry.actions = actions({"open_door"});
            entry.remove_after_use = c.remove_after_use;
            entry.need_fly_back = c.need_fly_back;
            entry.remove_from_inventory = c.remove_from_inventory;
        }
        auto& h = bench.handler();
        // The position is set because a use without a target reports it in the statistics text, as
        // "10; 20".
        h.set_cursor_position({10, 20}, false);
        h.use_item_on_target(bench.key, c.has_target ? bench.door : nullptr);
        EXPECT_EQ(h.reset_pending(), c.reset);
        EXPECT_EQ(h.reset_with_fly_back(), c.fly_back);
        EXPECT_EQ(bench.runs, std::vector<std::string>{c.run});
        // Having no target and having no entry both count as a miss. Both rows have has_entry
        // false, so that flag alone decides.
        const bool missed = !c.has_entry;
        EXPECT_EQ(bench.sounds,
                  missed ? std::vector<std::string>{"inventory_item_miss_target"} : std::vector<std::string>{});
        // Each use is reported once, hit or miss. With a target its name is given, and without one
        // the text says "none" and adds the cursor position.
        ASSERT_EQ(bench.statistics.size(), 1u);
        EXPECT_EQ(bench.statistics[0], c.has_target ? "inventory_item&name=key&action=use&on=door"
                                                    : "inventory_item&name=key&action=use&on=none&cursor_pos=10; 20");
    }
}

TEST(ItemInHand, ScriptsTurnTheItemInDegreesAndShiftItByRoundedPixels)
{
    ItemBench bench;
    auto& h = bench.handler();
    h.take_item_from_inventory(bench.key, false, false);
    ASSERT_TRUE(h.hand_renderable());
    lua_State* L = scripttest::state();
    kr::register_script_game_classes(L);
    // The script reaches the handler through the scene's wrapper, the same way a scene script
    // would.
    luabind::globals(L)["scene"] = &bench.scene->script_wrapper();
    ASSERT_TRUE(
        scripttest::run("scene:set_item_in_hand_angle(180) scene:set_item_in_hand_offset(Position(1.5, -2.5))"));
    // Scripts give degrees while the renderable holds radians, so 180 becomes pi.
    EXPECT_FLOAT_EQ(h.hand_renderable()->angle(), 3.1415927f);
    EXPECT_EQ(h.hand_renderable()->offset(), Point(2, -3)); // halves away from zero
    EXPECT_EQ(scripttest::eval("scene:item_in_hand()"), "key");
    // The Lua state is shared and outlives this bench. The global is cleared so that no later
    // script can reach the wrapper of a destroyed scene.
    luabind::globals(L)["scene"] = luabind::nil;
}

TEST(ItemInHand, AContainerTargetOpensAndKeepsTheItem)
{
    ItemBench bench;
    // The chest lies over the same square as the door but at level 3, above the door's level 1.
    auto chest = std::make_shared<Box<kr::ContainerSceneObject>>("chest", 3, 0, 0, 20, 20);
    bench.scene->add_object(chest);
    auto& h = bench.handler();
    h.take_item_from_inventory(bench.key, false, false);
    // A reset is asked for before the use. Opening the container must cancel it: none is pending
    // afterwards, and the update below still finds the key in the hand.
    bench.custom("reset_item_in_hand", {});
    h.set_cursor_position({5, 5}, false);
    h.use_item_on_target(bench.key, chest);
    EXPECT_FALSE(h.reset_pending());
    EXPECT_EQ(bench.runs, std::vector<std::string>{"open_container"});
    h.update(0.1f);
    EXPECT_EQ(h.item_in_hand(), bench.key);

    // A container opening under the item gives it the over-target look at once.
    h.hand_renderable()->set_over_target(false);
    bench.session.actions_dispatcher().dispatch(logic::BaseAction(tovak::popcap_game::ids::container_opened));
    EXPECT_TRUE(h.hand_renderable()->over_target());
}

TEST(ItemInHand, TiesGoToTheFirstCandidateAndAUseEntryBeatsANearerHit)
{
    ItemBench bench;
    auto a = std::make_shared<Box<>>("a", 2, 0, 0, 40, 40);
    auto b = std::make_shared<Box<>>("b", 2, 0, 0, 40, 40);
    // Both boxes share one level and one square, which leaves only the order of the candidates to
    // tell them apart.
    for (auto* o : {a.get(), b.get()}) {
        o->set_position(Point{0, 0});
        o->set_dimensions({40, 40});
    }
    // b is added first, so it comes first among the scene's objects; a's entry comes first.
    bench.scene->add_object(b);
    bench.scene->add_object(a);
    bench.key->use_entries()["a"].actions = actions({"use_a"});
    bench.key->use_entries()["b"].actions = actions({"use_b"});
    auto& h = bench.handler();
    h.take_item_from_inventory(bench.key, false, true);
    h.set_cursor_position({20, 20}, false);
    // The answer is a, although b comes first in the scene: the order of the key's entries
    // decides, not that of the scene's objects.
    EXPECT_EQ(h.find_item_target(), a);

    ItemBench other;
    auto near_box = std::make_shared<Box<kr::ContainerSceneObject>>("near", 2, 0, 0, 40, 40);
    // The pointer at (20, 20) is the exact centre of near's 20 by 20 area and lies outside far's
    // 10 by 10 one. Both hit rectangles still reach to 40, so both are hit.
    near_box->set_position(Point{10, 10});
    near_box->set_dimensions({20, 20});
    auto far_box = std::make_shared<Box<>>("far", 2, 0, 0, 40, 40);
    far_box->set_position(Point{0, 0});
    far_box->set_dimensions({10, 10});
    other.scene->add_object(near_box);
    other.scene->add_object(far_box);
    other.key->use_entries()["far"].actions = actions({"use_far"});
    auto& g = other.handler();
    g.take_item_from_inventory(other.key, false, true);
    g.set_cursor_position({20, 20}, false);
    // Far wins in spite of its distance because only it has a use entry. Near is a candidate
    // merely as a container.
    EXPECT_EQ(g.find_item_target(), far_box);
}

TEST(ItemInHand, ASelectedItemIsTakenTwentyPixelsAwayAndASecondSelectionDropsIt)
{
    ItemBench bench;
    auto& h = bench.handler();
    h.set_cursor_position({0, 0}, false);
    // With the second argument set the item is only selected. It goes to the hand once the pointer
    // has moved far enough from where it was selected.
    h.take_item_from_inventory(bench.key, true, false);
    EXPECT_EQ(h.selected_item(), bench.key);
    h.set_cursor_position({14, 14}, false); // 19.8
    EXPECT_EQ(h.item_in_hand(), nullptr);
    // 12 squared plus 16 squared is 400, so the distance is exactly 20 and the limit itself
    // already counts. The point before, at the root of 392, falls just short.
    h.set_cursor_position({12, 16}, false); // 20.0
    EXPECT_EQ(h.item_in_hand(), bench.key);
    EXPECT_EQ(h.selected_item(), nullptr);
    EXPECT_TRUE(h.item_follows_pointer());

    // The first of these two calls selects the key and the second, for the same item, takes the
    // selection back.
    h.take_item_from_inventory(bench.key, true, false);
    h.take_item_from_inventory(bench.key, true, false);
    EXPECT_EQ(h.selected_item(), nullptr);
}

// A hand renderable that shows a picture.
struct PictureHand : kr::ItemInHandRenderable {
    using ItemInHandRenderable::ItemInHandRenderable;
    std::shared_ptr<Sexy::Image> item_image() override { return picture; }
    std::shared_ptr<Sexy::Image> picture = std::make_shared<Sexy::MemoryImage>(8, 8);
};

TEST(ItemInHand, EmptyingTheHandFliesBackOnlyWhenAskedAndOnlyWithAPictureAndAnInventory)
{
    // The maker is static and stays for both rounds of the loop. It is set back to null below,
    // before the part that needs a hand without a picture.
    kr::KestrelRoadSceneInputHandler::set_hand_renderable_maker(
        [](const auto& item, bool contour, bool touch) { return std::make_shared<PictureHand>(item, contour, touch); });
    for (bool fly : {false, true}) {
        ItemBench bench;
        auto inventory = std::make_shared<enginetest::InventoryGameObject>();
        // The inventory must show the key in a slot, since an item without one is not flown.
        inventory->add_item("key", "key");
        bench.game->add_game_object(inventory);
        std::vector<std::pair<int, int>> announced;
        bench.connections.add(tovak::popcap_game::ids::add_renderable, [&](const logic::BaseAction& a) {
            const auto& r = static_cast<const tovak::popcap_game::kr_engine::RenderableAction&>(a);
            announced.emplace_back(r.render_set, r.layer);
        });
        auto& h = bench.handler();
        h.set_cursor_position(Point(30, 40), false);
        h.take_item_from_inventory(bench.key, false, true);
        ASSERT_NE(h.hand_renderable(), nullptr);
        h.reset_item_in_hand(fly);
        EXPECT_EQ(h.item_in_hand(), nullptr);
        EXPECT_EQ(h.hand_renderable(), nullptr);
        // During the flight the hand is already empty, and the item is kept as the returning one
        // until the flight is over.
        EXPECT_EQ(h.returning_item(), fly ? bench.key : nullptr);
        EXPECT_EQ(bench.sounds, fly ? std::vector<std::string>{"item_in_hand_fly_back"} : std::vector<std::string>{});
        // The first announcement, in set 2 and layer 0, is the hand renderable from taking the
        // key. A flight adds a second one in the same set, in layer 3.
        EXPECT_EQ(announced, fly ? (std::vector<std::pair<int, int>>{{2, 0}, {2, 3}})
                                 : (std::vector<std::pair<int, int>>{{2, 0}}));
        if (!fly)
            continue;
        // The flight ends by itself; the next update lets go of it and of the item.
        auto flight = std::dynamic_pointer_cast<kr::InventoryItemFlyBackRenderable>(h.item_fly_back_renderable());
        ASSERT_TRUE(flight);
        // The loop stops after 40 steps of 0.1 seconds, so a flight that never finishes fails the
        // check after it and does not hang the test.
        for (int i = 0; i < 40 && !flight->finished(); ++i)
            flight->update(0.1f);
        ASSERT_TRUE(flight->finished());
        flight->kill(); // as its last draw does
        // The test gives up its own reference before the update, so it is not the one keeping the
        // flight alive when the handler is asked about it.
        flight.reset();
        h.update(0.01f);
        EXPECT_EQ(h.returning_item(), nullptr);
        EXPECT_EQ(h.item_fly_back_renderable(), nullptr);

        // An item the inventory shows in no slot is not flown.
        inventory->remove_item("key");
        h.take_item_from_inventory(bench.key, false, true);
        h.reset_item_in_hand(true);
        EXPECT_FALSE(h.item_fly_back_renderable());
    }
    kr::KestrelRoadSceneInputHandler::set_hand_renderable_maker(nullptr);

    ItemBench plain; // this form's hand shows no picture: nothing flies
    plain.game->add_game_object(std::make_shared<enginetest::InventoryGameObject>());
    plain.handler().take_item_from_inventory(plain.key, false, true);
    plain.handler().reset_item_in_hand(true);
    EXPECT_EQ(plain.handler().returning_item(), nullptr);
    EXPECT_TRUE(plain.sounds.empty());
}

TEST(ItemInHand, ReleasingOverTheTargetUsesTheItemAndTheNextUpdateEmptiesTheHand)
{
    ItemBench bench;
    auto& e = bench.key->use_entries()["door"];
    e.actions = actions({"open_door"});
    // Removal after use is what leaves a reset pending. With a plain entry the item would stay in
    // the hand after the door opened.
    e.remove_after_use = true;
    auto& h = bench.handler();
    h.take_item_from_inventory(bench.key, false, true);
    bench.press_at({5, 5});
    EXPECT_EQ(bench.door->presses, 0); // the press belongs to the item
    bench.release_at({5, 5});
    EXPECT_EQ(bench.runs, std::vector<std::string>{"open_door"});
    // The release only marks the hand for emptying, and the key is let go in the update that
    // follows. Code that reads the hand between the two still finds the item.
    EXPECT_TRUE(h.reset_pending());
    h.update(0.1f);
    EXPECT_EQ(h.item_in_hand(), nullptr);
    // The hint over a useful target, and no flight back after this use.
    EXPECT_EQ(bench.sounds, std::vector<std::string>{"item_in_hand_target_hint"});
}

// Without its picture the target's highlight ends as it is made: the pointer moving on over the
// same target neither shows it again nor sounds again; leaving the target and coming back does.
TEST(ItemInHand, AHighlightWithoutAPictureSoundsOncePerStayOverTheTarget)
{
    ItemBench bench;
    bench.key->use_entries()["door"].actions = actions({"open_door"});
    auto& h = bench.handler();
    h.take_item_from_inventory(bench.key, false, true);
    // The eight positions from x = 4 to x = 11 all lie inside the door, and an update follows
    // each. The handler thus has eight chances to repeat the hint.
    for (int x = 4; x < 12; ++x) {
        h.set_cursor_position({x, 5}, false);
        h.update(0.02f);
    }
    EXPECT_EQ(bench.sounds, std::vector<std::string>{"item_in_hand_target_hint"});
    // At (300, 300) there is no target, which ends the stay. Coming back to (5, 5) starts a new
    // one with its own sound, and the step to (6, 5) adds none.
    h.set_cursor_position({300, 300}, false);
    h.update(0.02f);
    h.set_cursor_position({5, 5}, false);
    h.update(0.02f);
    h.set_cursor_position({6, 5}, false);
    EXPECT_EQ(bench.sounds, (std::vector<std::string>{"item_in_hand_target_hint", "item_in_hand_target_hint"}));
}

TEST(ItemInHand, HoldingTheButtonOverAContainerClicksItOncePerRestingPlace)
{
    ItemBench bench;
    auto chest = std::make_shared<Box<kr::ContainerSceneObject>>("chest", 3, 50, 50, 80, 80);
    bench.scene->add_object(chest);
    auto& h = bench.handler();
    h.take_item_from_inventory(bench.key, false, true);
    bench.press_at({60, 60});
    // One update of 0.6 seconds is enough for the held button to count as a long press, and the
    // chest is clicked without a release.
    h.update(0.6f);
    EXPECT_EQ(chest->clicks, 1);
    // The move is 3 pixels on each axis, about 4.2 in all, and so does not count as leaving the
    // resting place.
    h.set_cursor_position({63, 63}, false); // within 5 pixels: rests at the same place
    h.update(0.6f);
    // Neither more time nor a second press at the same place gives another click.
    h.mouse_down(false);
    h.update(0.6f);
    EXPECT_EQ(chest->clicks, 1);
}

// The records a long press's click on a container raises are answered once the long press is done,
// in their order, as a release's are.
TEST(ItemInHand, TheRecordsALongPressRaisesAreAnsweredOnceItIsDone)
{
    // This chest runs a function of the test's choice inside its click, after the base class has
    // counted it. That allows a look at the handler while the click is still being handled.
    struct Chest : Box<kr::ContainerSceneObject> {
        Chest() : Box<kr::ContainerSceneObject>("chest", 3, 50, 50, 80, 80) {}
        void on_click(const Point& p) override
        {
            Box<kr::ContainerSceneObject>::on_click(p);
            act();
        }
        std::function<void()> act;
    };
    ItemBench bench;
    auto chest = std::make_shared<Chest>();
    bench.scene->add_object(chest);
    auto& h = bench.handler();
    // Starting at -1 tells a click that never ran from one that saw no locks.
    int locks_during_click = -1;
    chest->act = [&] {
        // Both records are raised in the middle of the click: one locks the input and the other
        // changes the cursor. The lock count read straight after them shows that neither has been
        // acted on yet.
        bench.custom("enable_input", {{"enable", "false"}, {"need_save", "false"}});
        bench.custom("set_cursor", {{"cursor_name", "wait"}});
        locks_during_click = h.script_locks();
    };
    h.take_item_from_inventory(bench.key, false, true);
    bench.press_at({60, 60});
    h.update(0.6f);
    ASSERT_EQ(chest->clicks, 1);
    EXPECT_EQ(locks_during_click, 0) << "heard while its click ran";
    // The same update that made the click has answered both records by the time it returns, so no
    // second update is needed.
    EXPECT_EQ(h.script_locks(), 1);
    EXPECT_EQ(h.current_cursor(), "wait") << "answered in their order";
}

TEST(ItemInHand, UsedOnAnInventoryItemOfTheSceneTheItemIsClickedAndTheUseGoesOn)
{
    ItemBench bench;
    auto coin = std::make_shared<Box<kr::InventoryItemSceneObject>>("coin", 3, 50, 50, 60, 60);
    bench.scene->add_object(coin);
    std::vector<tovak::popcap_game::logic::BaseSceneObject*> clicked;
    // The click is observed through the event the use raises, and the event carries the clicked
    // object itself.
    bench.connections.add(tovak::popcap_game::ids::click_inventory_item, [&](const logic::BaseAction& a) {
        clicked.push_back(static_cast<const logic::GameEvent&>(a).as<logic::BaseSceneObject>().get());
    });
    bench.key->use_entries()["coin"].actions = actions({"polish"});
    bench.handler().use_item_on_target(bench.key, coin);
    // One use has two effects: the coin is announced as clicked and the key's own actions for it
    // run as well. Neither replaces the other.
    EXPECT_EQ(clicked, (std::vector<tovak::popcap_game::logic::BaseSceneObject*>{coin.get()}));
    EXPECT_EQ(bench.runs, (std::vector<std::string>{"polish"}));
}

// A box that shows an opaque picture over its rectangle.
struct PicturedBox : Box<> {
    // Unlike a plain Box this one also shows a picture, which is what lets it cover another
    // object. Position and size match the hit rectangle.
    PicturedBox(const std::string& name, int32_t level) : Box(name, level, 0, 0, 20, 20)
    {
        set_position(Point{0, 0});
        set_dimensions({20, 20});
    }
    Renderable create_renderable(const std::shared_ptr<kr::ObjectResources>&) override
    {
        return std::make_shared<kr::SceneObjectRenderable>(objectstest::opaque_image(20, 20), deep_level());
    }
};

TEST(ItemInHand, ATargetCoveredByAnObjectDrawnAfterItIsNoTarget)
{
    // The plain Bench is used here because ItemBench brings its own door, which has no picture.
    Bench bench;
    auto door = std::make_shared<PicturedBox>("door", 1);
    // Level 5 puts the curtain above the door at level 1, over exactly the same square, so no part
    // of the door is left uncovered.
    auto curtain = std::make_shared<PicturedBox>("curtain", 5);
    bench.scene->add_object(door);
    bench.scene->add_object(curtain);
    door->on_start();
    curtain->on_start();
    auto key = std::make_shared<Item>("key");
    key->use_entries()["door"].actions = actions({"open_door"});
    auto& h = bench.handler();
    h.set_cursor_position({10, 10}, false);
    h.take_item_from_inventory(key, false, false);
    EXPECT_EQ(h.find_item_target(), nullptr);
    // Nothing but the curtain's visibility changes, so it alone was what kept the door from being
    // the target.
    curtain->set_visible(false);
    EXPECT_EQ(h.find_item_target(), door);
}

TEST(ItemInHand, TheOverTargetLookAlsoShowsOverObjectsGlobalItemsAreUsedOn)
{
    ItemBench bench;
    auto statue = std::make_shared<Box<>>("statue", 2, 50, 50, 70, 70);
    bench.scene->add_object(statue);
    // These are the names the bench reports as targets of global items. The second belongs to no
    // object in the scene and must do no harm.
    bench.linked = {"statue", "no_such_object"};
    auto& h = bench.handler();
    h.take_item_from_inventory(bench.key, false, false);
    // Two points over the same statue check that the look stays on as the pointer moves, and is
    // not shown just on arrival.
    for (const Point& p : {Point{60, 60}, Point{65, 62}}) {
        h.set_cursor_position(p, false);
        EXPECT_TRUE(h.hand_renderable()->over_target());
        // The key itself has no use for the statue: no target, no hint.
        EXPECT_EQ(h.item_target(), nullptr);
        EXPECT_EQ(h.find_item_target(), nullptr);
    }
    // The search for a highlight is wider than the search for a target: it finds the statue, which
    // find_item_target leaves out.
    EXPECT_EQ(h.find_highlight_target(), statue);
    h.set_cursor_position({5, 5}, false); // the door: neither a use nor a global item's target
    EXPECT_FALSE(h.hand_renderable()->over_target());
    // The names are gathered once for the scene and kept.
    EXPECT_EQ(bench.link_queries, 1);
    // The names are kept, but visibility is looked at anew on each move. A hidden statue no longer
    // gives the look.
    statue->set_visible(false);
    h.set_cursor_position({60, 60}, false);
    EXPECT_FALSE(h.hand_renderable()->over_target());
}

TEST(ItemInHand, AnObjectThatLeadsToAnotherSceneTakesTheItemAlongUnlessTheItemHasAUseForIt)
{
    for (bool has_entry : {false, true}) {
        SCOPED_TRACE(has_entry);
        ItemBench bench;
        // The door is made to lead to the attic, and its state actions are what carries out the
        // change of scene.
        bench.scene_links["door"] = "attic";
        bench.door->set_state_actions(actions({"change_scene"}));
        if (has_entry)
            bench.key->use_entries()["door"].actions = actions({"open_door"});
        auto& h = bench.handler();
        h.take_item_from_inventory(bench.key, false, false);
        h.set_cursor_position({5, 5}, false);
        EXPECT_EQ(h.find_item_target(), bench.door); // a candidate for the scene it leads to
        h.use_item_on_target(bench.key, bench.door);
        // A use entry takes precedence: its actions run alone and the scene does not change.
        if (has_entry) {
            EXPECT_EQ(bench.runs, std::vector<std::string>{"open_door"});
            continue;
        }
        // The order matters: the item is first taken along to the attic, and only then does the
        // door's own action change the scene.
        ASSERT_EQ(bench.runs, (std::vector<std::string>{"take_from_inventory", "change_scene"}));
        std::string name, scene;
        bench.run_records[0]->get_text(tovak::BasicStrDup(std::string("name")), name);
        bench.run_records[0]->get_text(tovak::BasicStrDup(std::string("scene_name")), scene);
        EXPECT_EQ(name, "key");
        EXPECT_EQ(scene, "attic");
        // This is a passage and not a use, so there is no reset, no statistics text and no miss
        // sound, although the key has no entry for the door.
        EXPECT_FALSE(h.reset_pending()); // the item stays in the hand
        EXPECT_TRUE(bench.statistics.empty());
        EXPECT_TRUE(bench.sounds.empty());
    }
}

TEST(ItemInHand, InDesignModeATargetFoundInASceneRecordsThatScene)
{
    auto& configuration = tovak::popcap::application_configuration();
    // The round without design mode comes first and must leave the entry's scene names empty. With
    // it on, finding the door as a target is enough to record "hall"; the item need not be used.
    for (bool design : {false, true}) {
        configuration.set_bool("debug/@design_mode", design);
        configuration.load_values();
        ItemBench bench;
        bench.key->use_entries()["door"].actions = actions({"open_door"});
        auto& h = bench.handler();
        h.take_item_from_inventory(bench.key, false, false);
        h.set_cursor_position({5, 5}, false);
        EXPECT_EQ(h.find_item_target(), bench.door);
        EXPECT_EQ(bench.key->use_entries()["door"].scene_names,
                  design ? std::vector<std::string>{"hall"} : std::vector<std::string>{});
    }
    // The configuration is shared by the whole program, so the setting is turned off again for the
    // tests that follow.
    configuration.set_bool("debug/@design_mode", false);
    configuration.load_values();
}

TEST(ItemInHand, TheFirstUpdateBindsTheScenesListsOfObjectsToFind)
{
    ItemBench bench;
    auto by_type = std::make_shared<kr::NecessaryObjectsByTypeSceneObject>();
    auto by_contour = std::make_shared<kr::NecessaryObjectsByContourSceneObject>();
    bench.scene->add_object(by_type);
    bench.scene->add_object(by_contour);
    auto& h = bench.handler();
    // The handler holds the lists through weak pointers. Adding them to the scene does not bind
    // them, and until an update looks them up the pointer is empty.
    EXPECT_TRUE(h.wanted_by_contour().expired());
    h.update(0.01f);
    EXPECT_EQ(h.wanted_by_type().lock(), by_type);
    EXPECT_EQ(h.wanted_by_contour().lock(), by_contour);
}

} // namespace

// Over a target the item in hand shows its use entry's cursor, elsewhere the normal one.
TEST(ItemInHand, OverItsTargetTheItemShowsTheUseEntrysCursor)
{
    ItemBench bench;
    bench.key->use_entries()["door"].actions = actions({"open_door"});
    bench.key->use_entries()["door"].over_object_cursor = "use_item";
    auto& h = bench.handler();
    // The point (60, 60) is off the door, so the key is taken with no target under it. The cursors
    // shown while taking it are cleared before the moves that are measured.
    h.set_cursor_position({60, 60}, false);
    h.take_item_from_inventory(bench.key, false, false);
    bench.cursors.clear();
    h.set_cursor_position({5, 5}, false);
    ASSERT_EQ(h.item_target(), bench.door);
    h.set_cursor_position({60, 60}, false);
    // Leaving the door has to bring the normal cursor back by itself, since the hand still holds
    // the key.
    EXPECT_EQ(bench.cursors, (std::vector<std::string>{"use_item", "normal"}));
}

namespace {

// A mini-game host that records the items offered to it and answers as told.
class OfferedItems : public kr::BaseMiniGameSceneObject {
public:
    OfferedItems() : BaseMiniGameSceneObject("box") {}
    // Keeps each offer with the position it came with and returns the preset answer, so a test can
    // play both a refusing and an accepting mini-game.
    bool use_item(const std::string& item, const Point& position) override
    {
        offers.emplace_back(item, position);
        return answer;
    }
    std::vector<std::pair<std::string, Point>> offers;
    bool answer = false;
};

} // namespace

TEST(ItemInHand, AMiniGameIsOfferedTheItemInHandAndDropsItWhenTaken)
{
    ItemBench bench;
    auto& h = bench.handler();
    auto host = std::make_shared<OfferedItems>();
    bench.scene->add_object(host);
    const auto alive = std::make_shared<int>(0);
    const auto callback = kr::make_mini_game_callback(*host, alive);
    h.set_cursor_position(Point{7, 9}, false);
    h.take_item_from_inventory(bench.key, false, false);
    ASSERT_EQ(h.item_in_hand(), bench.key);
    tovak::popcap::Input input;
    // The press event carries its own input state, which is given the same position as the handler
    // so that the two agree on where the press happened.
    input.set_cursor_position({7, 9});
    bench.cursors.clear();
    // The press counts as handled even though the host refuses the key. The refusal changes
    // nothing else: the key stays in the hand and no cursor is set.
    EXPECT_TRUE(callback->process_event(tovak::popcap::SelectPressEvent(input, false, -1)).handled);
    ASSERT_EQ(host->offers.size(), 1u);
    // The host gets the item's name and the handler's current position.
    EXPECT_EQ(host->offers[0], (std::pair<std::string, Point>("key", h.current_position())));
    EXPECT_FALSE(host->leaving());
    EXPECT_TRUE(bench.cursors.empty());
    EXPECT_EQ(h.item_in_hand(), bench.key);

    // Once the host accepts, the hand is emptied and the cursor set to normal within the event
    // itself, with no update in between. The mini-game is not left in either case.
    host->answer = true;
    callback->process_event(tovak::popcap::SelectPressEvent(input, false, -1));
    EXPECT_EQ(h.item_in_hand(), nullptr);
    EXPECT_EQ(bench.cursors, std::vector<std::string>{"normal"});
    EXPECT_FALSE(host->leaving());
}
