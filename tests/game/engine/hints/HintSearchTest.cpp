/*
 * Builds small scenes in memory and checks which hint the search gives, mostly by comparing the
 * text of describe(). Many cases go through Hall, whose LifeWorld is entered first: the case adds
 * objects to w.hall, sets their state and calls find() with a mode number. Other tests call the
 * hint makers, describe() or execute() directly, the last of these checked by its result and by
 * the actions the world recorded as fired. Some hooks and the item in hand are global, so a test
 * that swaps the scene builder, the script adopter or the look-ahead maker puts a neutral or
 * standard one back before it ends.
 */
#include "ScriptTestState.h"

#include "game/engine/actions/Conditions.h"
#include "game/engine/core/EngineStartup.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/hints/HintData.h"
#include "game/engine/hints/LuaHinter.h"
#include "game/engine/objects/BaseMiniGameSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/FindableItems.h"
#include "game/engine/objects/InventoryItemSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByTypeSceneObject.h"
#include "game/engine/objects/ObjectHitTests.h"
#include "game/engine/objects/OpenContainers.h"
#include "game/engine/objects/TakeableSceneObject.h"
#include "game/engine/scripting/CustomEventListeners.h"
#include "game/engine/scripting/LuaSceneMiniGameWrapper.h"
#include "game/engine/scripting/LuaScriptSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/ObjectsStaticData.h"
#include "game/scripting/LuaGameScripts.h"
#include "support/engine/inventory/TestInventory.h"
#include "support/engine/life/LifeWorld.h"

#include "resources/NamedProperties.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>

#include <functional>
#include <stdexcept>

namespace kr = tovak::popcap_game::kr_engine;
using tovak::BasicStrDup;

namespace {

// An item whose take test the case sets.
struct Item : kr::InventoryItemSceneObject {
    using InventoryItemSceneObject::InventoryItemSceneObject;
    // Notes the item in hand before it can throw, so seen_in_hand shows what the caller had put
    // there on the throwing path too.
    bool can_take() const override
    {
        seen_in_hand = kr::hint_item_in_hand();
        if (throws)
            throw std::runtime_error("take test");
        return takeable;
    }
    bool takeable = true;
    bool throws = false;
    // Mutable because can_take() is const and still has to record what it saw.
    mutable std::string seen_in_hand;
};

// The hall holds a "chest" (hidden "key" in it) and a "drawer" that holds the key too, each as the
// case sets it up.
struct Hall {
    // Members are built before this body runs, so w is ready here although it is declared last.
    Hall() { w.enter(); }
    // The content is given by name only. It may therefore be added to the scene later, or be
    // another container, as when "chest" holds "box".
    std::shared_ptr<kr::ContainerSceneObject> container(const std::string& name, const std::string& item)
    {
        auto container = std::make_shared<kr::ContainerSceneObject>(name, 1);
        container->add_item(item);
        container->set_enabled(true);
        w.hall->add_object(container);
        return container;
    }
    std::shared_ptr<Item> item(const std::string& name, bool visible)
    {
        auto item = std::make_shared<Item>(name, 2);
        // The size matters: a case below shrinks the item to 1 by 1 and then gets no hint for it.
        item->set_dimensions({30, 20});
        w.hall->add_object(item);
        // Set after the item has joined the scene, so the visibility the case asks for is the last
        // one applied.
        item->set_visible(visible);
        return item;
    }
    // Searches without an inventory, so a case that needs one has to call find_hint itself. No
    // hint and a hint with an empty description both come back as "", and a case that expects ""
    // cannot tell them apart.
    std::string find(kr::Hinter& hinter, int mode)
    {
        const auto hint = hinter.find_hint(*w.hall, nullptr, mode);
        return hint ? hint->describe() : std::string();
    }
    lifetest::LifeWorld w;
};

std::string text(const tovak::popcap_game::NamedProperties& record, const char* key)
{
    // Starts empty and is filled through the reference. A missing key is not reported, so only a
    // comparison with a non-empty text proves that the record has the key.
    std::string value;
    record.get_text(BasicStrDup(key), value);
    return value;
}

} // namespace

// An item that can be seen is named alone. A hidden one is described by the containers that lead
// to it, with the item itself in brackets at the end.
TEST(Hinter, ItemsLyingInTheSceneAreHintedThroughTheirContainersOutermostFirst)
{
    struct Case {
        const char* what;
        std::function<void(Hall&)> setup;
        int mode;
        std::string hint;
    };
    const std::vector<Case> cases = {
        {"a visible item", [](Hall& h) { h.item("key", true); }, 10, "key"},
        {"in mode 11 as well", [](Hall& h) { h.item("key", true); }, 11, "key"},
        {"a hidden item in a visible, enabled chest",
         [](Hall& h) {
             h.container("chest", "key");
             h.item("key", false);
         },
         10, "chest -> [key]"},
        {"in a hidden box inside the chest",
         [](Hall& h) {
             // The key is hidden in the box and the box is hidden in the chest, so only the chest
             // can be seen. The chain grows outwards from the key until it reaches the chest, and
             // is told from the outside in: "chest -> box -> [key]".
             h.container("chest", "box");
             h.container("box", "key")->set_visible(false);
             h.item("key", false);
         },
         10, "chest -> box -> [key]"},
        {"the chest disabled while a drawer holds the key too",
         [](Hall& h) {
             // The drawer is visible and enabled and would lead to the key by itself. The empty
             // result shows that the search does not fall back on it when the chest, added first,
             // is disabled.
             h.container("chest", "key")->set_enabled(false);
             h.container("drawer", "key");
             h.item("key", false);
         },
         10, ""},
        {"a 1 by 1 item without mask",
         [](Hall& h) {
             // Replaces the 30 by 20 that item() has just set.
             h.item("key", true)->set_dimensions({1, 1});
         },
         10, ""},
        {"under an open mini-game, drawn below the interface",
         [](Hall& h) {
             h.item("key", true);
             // The key keeps its default render layer here. The next case differs from this one
             // only in that layer, so the layer alone decides whether an open mini-game blocks the
             // hint.
             h.w.hall->set_mini_game(std::make_shared<kr::BaseMiniGameSceneObject>(), "mg");
         },
         10, ""},
        {"under an open mini-game, drawn above the interface",
         [](Hall& h) {
             h.item("key", true)->set_render_layer(2);
             h.w.hall->set_mini_game(std::make_shared<kr::BaseMiniGameSceneObject>(), "mg");
         },
         10, "key"},
        {"mode 2", [](Hall& h) { h.item("key", true); }, 2, ""},
        {"mode 13", [](Hall& h) { h.item("key", true); }, 13, ""},
        {"mode 14", [](Hall& h) { h.item("key", true); }, 14, ""},
        {"mode 15", [](Hall& h) { h.item("key", true); }, 15, ""},
        {"mode 1 without an inventory", [](Hall& h) { h.item("key", true); }, 1, ""},
    };
    // Each case gets its own Hall and Hinter, so no object, open mini-game or remembered hint
    // passes from one case to the next.
    for (const Case& c : cases) {
        Hall hall;
        c.setup(hall);
        kr::Hinter hinter;
        EXPECT_EQ(hall.find(hinter, c.mode), c.hint) << c.what;
    }
}

// The makers of LuaHinter return a DispatchActionsHintData with a single action, whose name tells
// the script which kind of hint it is and whose properties carry the details as text. The cast
// gives null for another type of hint, which is why each result is asserted before it is read.
TEST(Hinter, TheScriptHinterHandsEveryHintToTheScriptsAsOneAction)
{
    kr::LuaHinter hinter;
    auto door = std::make_shared<kr::RenderableSceneObject>("door", 0);
    auto on_target =
        std::dynamic_pointer_cast<kr::DispatchActionsHintData>(hinter.make_inventory_item_on_target_hint(3, door));
    ASSERT_TRUE(on_target);
    // Has to stop the test when it fails, since front() on an empty list is undefined.
    ASSERT_EQ(on_target->actions().size(), 1u);
    const auto& record = *on_target->actions().front();
    EXPECT_EQ(record.name.str(), "lua_use_inventory_item_on_target_hint");
    EXPECT_EQ(text(record, "inventory_item_index"), "3");
    EXPECT_EQ(text(record, "target_name"), "door");
    EXPECT_EQ(on_target->describe(), "inventory_item_index(3) -> door");

    auto outer = std::make_shared<kr::ContainerSceneObject>("outer", 1);
    auto inner = std::make_shared<kr::ContainerSceneObject>("inner", 1);
    struct Case {
        // Outermost container first.
        kr::ContainerChain chain;
        std::string name, describe;
    };
    // The script is told one step only: the outermost container and what lies directly in it. With
    // the chain outer, inner and the item "key", the name sent is "inner"; the key itself is named
    // only when outer is the sole container.
    for (const Case& c :
         std::vector<Case>{{{outer, inner}, "inner", "outer [inner]"}, {{outer}, "key", "outer [key]"}}) {
        auto data =
            std::dynamic_pointer_cast<kr::DispatchActionsHintData>(hinter.make_item_in_container_hint(c.chain, "key"));
        ASSERT_TRUE(data);
        const auto& action = *data->actions().front();
        EXPECT_EQ(action.name.str(), "lua_item_in_container_hint");
        EXPECT_EQ(text(action, "container_name"), "outer");
        EXPECT_EQ(text(action, "name"), c.name);
        EXPECT_EQ(data->describe(), c.describe);
    }
    // A hint to take an item goes out under the same action name as a hint for an item by its
    // name, so scripts need one listener for both.
    auto by_name = std::dynamic_pointer_cast<kr::DispatchActionsHintData>(hinter.make_take_item_hint("cup"));
    ASSERT_TRUE(by_name);
    EXPECT_EQ(by_name->actions().front()->name.str(), "lua_item_by_name_hint");
    EXPECT_EQ(text(*by_name->actions().front(), "name"), "cup");
    // A mini-game behind a container stays the engine's own hint.
    EXPECT_TRUE(std::dynamic_pointer_cast<kr::MiniGameInContainerHintData>(
        hinter.make_mini_game_in_container_hint("box", "mg")));
}

TEST(HintData, DescribeTheStep)
{
    kr::Hinter hinter;
    struct Case {
        std::shared_ptr<kr::BaseHintData> data;
        std::string text;
    };
    auto simple = std::make_shared<kr::SimpleHintData>();
    // Plain names are joined by "; ", while the containers of the chain below are joined by " ->
    // ".
    auto pair = std::make_shared<kr::SimpleHintData>();
    pair->add_name("a");
    pair->add_name("b");
    auto chain = std::make_shared<kr::ItemInContainerHintData>();
    // The outermost container comes first, so here the chest lies in the box.
    chain->set_containers({"box", "chest"});
    chain->set_name("key");
    // Hints made without their details must still describe themselves. An item or a target that
    // was not set shows as a placeholder in angle brackets, whereas a mini-game hint with neither
    // container nor name gives an empty text.
    const std::vector<Case> cases = {
        {simple, ""},
        {pair, "a; b"},
        {chain, "box -> chest -> [key]"},
        {hinter.make_mini_game_in_container_hint("box", "mg"), "box [mg]"},
        {std::make_shared<kr::MiniGameInContainerHintData>(), ""},
        {std::make_shared<kr::InventoryItemOnTargetHintData>(), "<unknown_item> -> <unknown_target>"},
        {std::make_shared<kr::UseObjectInHandHintData>(), "<unknown_object> -> <unknown_target>"},
        {kr::make_empty_hint_data(), "not_visited_scene"},
        {kr::make_prestart_actions_hint_data(), "prestart_actions"},
        {kr::make_active_mini_game_hint_data("mg"), "minigame(mg)"},
        {kr::make_hint_renderable_hint_data("hall: cup", {}), "hall: cup"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.data->describe(), c.text);
}

// The result of execute() tells whether the hint reached its goal. It is false while a closed
// container had to be pointed at instead, and also when there is nothing to point at.
TEST(HintData, ExecutePointsAtTheFirstClosedContainerOnTheWay)
{
    Hall hall;
    // The box holds the chest and the chest holds the key. Both start closed, so the way to the
    // key has two closed steps.
    auto box = hall.container("box", "chest");
    auto chest = hall.container("chest", "key");
    // Gives each recorded "hint_object" action as its name and its "infinite" property, such as
    // "box false". It then empties the record, so every call reports only what was fired since the
    // call before.
    auto pointed = [&] {
        std::vector<std::string> names;
        for (const auto& record : hall.w.fired)
            if (record.name.str() == "hint_object")
                names.push_back(text(record, "name") + " " + text(record, "infinite"));
        hall.w.fired.clear();
        return names;
    };
    EXPECT_FALSE(kr::SimpleHintData().execute(*hall.w.hall));
    EXPECT_TRUE(pointed().empty());

    kr::ItemInContainerHintData data;
    data.set_containers({"box", "chest"});
    data.set_name("key");
    // Both containers are closed, but only the box is pointed at: the chest cannot be reached
    // before the box is open.
    EXPECT_FALSE(data.execute(*hall.w.hall));
    EXPECT_EQ(pointed(), std::vector<std::string>{"box false"});
    // With both open, nothing stands before the key, so the key itself is pointed at and the
    // result turns true.
    box->set_open(true);
    chest->set_open(true);
    EXPECT_TRUE(data.execute(*hall.w.hall));
    EXPECT_EQ(pointed(), std::vector<std::string>{"key false"});

    kr::InventoryItemOnTargetHintData on_closed;
    // Now the target itself is a closed container. It is pointed at, yet the result is false,
    // because it has to be opened first.
    chest->set_open(false);
    on_closed.set_target(chest);
    EXPECT_FALSE(on_closed.execute(*hall.w.hall));
    EXPECT_EQ(pointed(), std::vector<std::string>{"chest false"});

    kr::DispatchActionsHintData none;
    EXPECT_FALSE(none.execute(*hall.w.hall));
}

// target_accepts_item puts the tried item in hand for the length of the take test. The old value
// has to come back after yes, after no and after an exception.
TEST(Hinter, TheTakeTestOfATargetRestoresTheItemInHandOnEveryWayOut)
{
    Item target("lock");
    kr::RenderableSceneObject other("door", 0);
    // Must not be empty: a call that cleared the item in hand instead of restoring it would
    // otherwise pass unseen.
    kr::hint_item_in_hand() = "earlier";
    // The door is a plain renderable object without a take test of its own, so it accepts the key.
    EXPECT_TRUE(kr::target_accepts_item(other, "key"));
    EXPECT_TRUE(kr::target_accepts_item(target, "key"));
    EXPECT_EQ(target.seen_in_hand, "key");
    EXPECT_EQ(kr::hint_item_in_hand(), "earlier");
    target.takeable = false;
    EXPECT_FALSE(kr::target_accepts_item(target, "key"));
    target.throws = true;
    EXPECT_THROW(kr::target_accepts_item(target, "key"), std::runtime_error);
    EXPECT_EQ(kr::hint_item_in_hand(), "earlier");
    // The value is global. Other tests in the program expect to find it empty.
    kr::hint_item_in_hand().clear();
}

// The one hint is executed four times while the listened names change in between. The listeners
// thus count at the moment of execute(), not when the hint was made.
TEST(Hinter, AScriptHintOfATypeNoScriptListensToIsNotGiven)
{
    Hall hall;
    kr::LuaHinter hinter;
    const auto hint = hinter.make_item_by_name_hint("cup");
    EXPECT_FALSE(hint->execute(*hall.w.hall));
    EXPECT_FALSE(hint->execute(*hall.w.hall)) << "logged once, still not given";
    EXPECT_TRUE(hall.w.custom_names().empty());

    // Shown and withdrawn by address, so the set has to outlive the time between the two calls.
    const std::set<std::string> listened = {"lua_item_by_name_hint"};
    kr::show_custom_event_names(&listened);
    EXPECT_TRUE(hint->execute(*hall.w.hall));
    kr::withdraw_custom_event_names(&listened);
    // A single entry also proves that the two refused calls before fired nothing.
    EXPECT_EQ(hall.w.custom_names(), std::vector<std::string>{"lua_item_by_name_hint"});
    EXPECT_FALSE(hint->execute(*hall.w.hall));
}

// Each item remembers whether it could be hinted at its first update. Mode 12 then offers only
// items that could not be at that time but can be now.
TEST(Hinter, NewItemsAreThoseNotHintableOnTheirScenesFirstUpdate)
{
    Hall hall;
    kr::install_hint_take_test();
    auto early = hall.item("coin", true);
    auto late = hall.item("key", true);
    late->takeable = false;
    // These updates take the snapshot while the coin is takeable and the key is not. Making the
    // key takeable before them would leave mode 12 with nothing new to offer.
    early->update(0);
    late->update(0);
    late->takeable = true;
    EXPECT_TRUE(early->reachable_at_start());
    EXPECT_FALSE(late->reachable_at_start());
    kr::Hinter hinter;
    // Repeated so that a search that could pick the coin as well gets eight chances to show it.
    for (int draw = 0; draw < 8; ++draw)
        EXPECT_EQ(hall.find(hinter, 12), "key");
}

// The key lies in plain view but outside the open chest, so it must not be hinted. The coin counts
// as lying in the chest though it is one level deeper: the chest holds the box, and the box,
// itself open, holds the coin.
TEST(Hinter, WhileAContainerIsOpenOnlyWhatLiesInItIsHinted)
{
    Hall hall;
    auto chest = hall.container("chest", "box");
    hall.container("box", "coin")->set_open(true);
    hall.item("coin", true);
    hall.item("key", true);
    chest->open(false, false, false);
    // Both containers are open at this point. The search starts from the one found here, so this
    // has to be the chest and not the box.
    ASSERT_EQ(kr::find_open_container(*hall.w.hall), chest);
    kr::Hinter hinter;
    for (int draw = 0; draw < 8; ++draw)
        EXPECT_EQ(hall.find(hinter, 10), "coin");
}

TEST(Hinter, ModeFiveHintsAnItemOnlyWhenItWouldBeUsableOnceTaken)
{
    Hall hall;
    hall.item("key", true);
    // Stands in for the inventory: makes the object the key would become once taken, with one use,
    // on "door" in the scene "hall". Mode 5 needs it to find out whether taking the key would lead
    // anywhere.
    kr::set_look_ahead_item_maker([](const std::shared_ptr<kr::InventoryItemSceneObject>& item) {
        auto object = std::make_shared<enginetest::InventoryItemGameObject>(item->name());
        // Taken by reference, so that the two lines below change the object's own entry and not a
        // copy.
        auto& use = object->use_entries()["door"];
        use.actions = {std::make_shared<tovak::popcap_game::NamedProperties>(BasicStrDup("show_object"))};
        use.scene_names = {"hall"};
        return object;
    });
    kr::Hinter hinter;
    EXPECT_EQ(hall.find(hinter, 5), "") << "no door to use it on";
    auto door = std::make_shared<kr::RenderableSceneObject>("door", 0);
    door->set_dimensions({40, 60});
    hall.w.hall->add_object(door);
    // Counted before the search, because trying the key out puts an object into the game for a
    // while and the search must leave the count as it was.
    const size_t objects = hall.w.game->game_objects_count();
    EXPECT_EQ(hall.find(hinter, 5), "key");
    EXPECT_EQ(hall.w.game->game_objects_count(), objects) << "the item's object is taken out again";
    EXPECT_EQ(hall.find(hinter, 10), "key") << "mode 10 does not look ahead";
    // Puts the global hook back to empty. The door still stands in the hall, so the empty result
    // after this comes from the lack of a maker alone.
    kr::set_look_ahead_item_maker({});
    EXPECT_EQ(hall.find(hinter, 5), "") << "without the inventory's maker";
}

// Objects whose current state offers a hint (mode 4): a visible one by its name, a hidden one
// through its container; an inactive action offers nothing.
TEST(Hinter, MarkedObjectsAreHintedByNameOrThroughTheirContainer)
{
    struct Case {
        const char* what;
        bool active, visible, in_chest;
        std::string hint;
    };
    const std::vector<Case> cases = {
        {"a visible lever with an action", true, true, false, "lever"},
        {"its action inactive", false, true, false, ""},
        {"hidden in the chest", true, false, true, "chest -> [lever]"},
        {"hidden nowhere", true, false, false, ""},
    };
    for (const Case& c : cases) {
        Hall hall;
        // The two hidden cases differ only in this chest. Without a container that names the lever
        // there is no way to lead the player to it.
        if (c.in_chest)
            hall.container("chest", "lever");
        auto lever = std::make_shared<kr::MaterialSceneObject>("lever", 3);
        lever->set_dimensions({30, 20});
        auto pull = std::make_shared<tovak::popcap_game::NamedProperties>(BasicStrDup("pull"));
        pull->set_bool(BasicStrDup("active"), c.active);
        lever->set_state_actions({pull});
        hall.w.hall->add_object(lever);
        lever->set_visible(c.visible);
        kr::Hinter hinter;
        EXPECT_EQ(hall.find(hinter, 4), c.hint) << c.what;
    }
}

// A name the list shows (mode 7): its object when it is visible and nothing visible lies over it
// (by the scene's objects static data: the curtain drawn after it covers it); one the list does not
// show, never.
TEST(Hinter, ObjectsToFindByNameAreHintedWhenTheListShowsThem)
{
    struct Case {
        const char* what;
        bool listed, covered;
        std::string hint;
    };
    const std::vector<Case> cases = {
        {"listed and uncovered", true, false, "cup"},
        {"listed under a visible curtain", true, true, ""},
        {"not listed", false, false, ""},
    };
    kr::install_scene_cover_tests(); // the engine's builder, whatever ran before
    for (const Case& c : cases) {
        Hall hall;
        auto cup = std::make_shared<kr::ItemByNameSceneObject>("cup", 2);
        cup->set_dimensions({30, 20});
        hall.w.hall->add_object(cup);
        auto curtain = std::make_shared<kr::MaterialSceneObject>("curtain", 3);
        curtain->set_dimensions({60, 40});
        hall.w.hall->add_object(curtain);
        // The curtain is in the scene in every case and only its visibility changes, so the first
        // case also shows that a hidden cover does not count.
        curtain->set_visible(c.covered);
        auto list = std::make_shared<kr::NecessaryObjectsByNameSceneObject>();
        if (c.listed)
            hall.w.hall->add_object(list);
        hall.w.hall->start_objects();
        hall.w.game->static_data_used = true;
        // Made after the objects are in place and the curtain has its visibility, since the cover
        // test reads this data.
        hall.w.game->static_data.ensure_scene(*hall.w.hall);
        list->update(0.01f); // the list fills on its update
        // Checked first, so that an empty hint in the second case is known to come from the
        // curtain and not from a list that was never filled.
        ASSERT_EQ(list->lists(*cup), c.listed) << c.what;
        kr::Hinter hinter;
        EXPECT_EQ(hall.find(hinter, 7), c.hint) << c.what;
    }
}

// A part of a listed object in several parts is hinted though the list names only the whole; the
// whole itself never is.
TEST(Hinter, ThePartsOfAListedObjectInSeveralPartsAreHinted)
{
    kr::install_scene_cover_tests();
    Hall hall;
    auto jug = std::make_shared<kr::MultiItemByNameSceneObject>("jug", 2);
    hall.w.hall->add_object(jug);
    auto half = std::make_shared<kr::ItemByNameSceneObject>("jug_left", 2);
    half->set_dimensions({30, 20});
    hall.w.hall->add_object(half);
    half->set_takeable(false); // kept off the list: only the whole is listed
    // The only link from the half to the list: the jug is listed, the half is not, and the search
    // gets to the half as a part of the jug.
    jug->add_part(half);
    auto list = std::make_shared<kr::NecessaryObjectsByNameSceneObject>();
    hall.w.hall->add_object(list);
    hall.w.hall->start_objects();
    hall.w.game->static_data_used = true;
    hall.w.game->static_data.ensure_scene(*hall.w.hall);
    list->update(0.01f);
    // Both must hold for the test to mean anything. Were the half listed by itself, it would be
    // hinted without its whole.
    ASSERT_TRUE(list->lists(*jug));
    ASSERT_FALSE(list->lists(*half));
    kr::Hinter hinter;
    EXPECT_EQ(hall.find(hinter, 7), "jug_left");
    EXPECT_EQ(hall.find(hinter, 11), "jug_left");
}

// Mode 0: a visible object of blink type "hos" whose state action is a scene change the scene's
// objects static data records (its conditions holding) is hinted as an entry into that scene.
TEST(Hinter, SceneEntriesAreHosObjectsWhoseClickChangesTheScene)
{
    struct Case {
        const char* what;
        const char* blink;
        bool visible, recorded;
        std::string hint;
    };
    const std::vector<Case> cases = {
        {"a visible hos door that leads on", "hos", true, true, "door"},
        {"another blink type", "default", true, true, ""},
        {"hidden", "hos", false, true, ""},
        {"a scene change the data does not record", "hos", true, false, ""},
    };
    // Joins the two sides: the door's action carries this path as its "prop_base", and the static
    // data records its target scene under the same path.
    const std::string path = "root/scenes/room/objects/door/actions/change_scene";
    for (const Case& c : cases) {
        Hall hall;
        auto door = std::make_shared<kr::MaterialSceneObject>("door", 1);
        door->set_dimensions({40, 60});
        hall.w.hall->add_object(door);
        door->set_blink_type(c.blink);
        auto change = std::make_shared<tovak::popcap_game::NamedProperties>(BasicStrDup("change_scene"));
        change->set_text(BasicStrDup("prop_base"), path);
        door->set_state_actions({change});
        door->set_visible(c.visible);
        // Captures the variables of the loop by reference, so it must not stay installed beyond
        // this pass. The standard builder goes back in as soon as the data is built.
        kr::ObjectsStaticData::set_scene_builder(
            [&](const tovak::popcap_game::logic::BaseScene&, kr::ObjectsStaticData::SceneStaticData& data) {
                // When nothing is recorded, the action still looks like a scene change, but its
                // path leads to no target and the door is not hinted.
                if (c.recorded)
                    data.change_scene_targets[path] = "attic";
            });
        hall.w.game->static_data.build_from_scene(*hall.w.hall);
        kr::install_scene_cover_tests(); // the engine's builder again
        hall.w.game->static_data_used = true;
        kr::Hinter hinter;
        EXPECT_EQ(hall.find(hinter, 0), c.hint) << c.what;
    }
}

namespace {

struct PuzzleObject : kr::LuaScriptSceneObject {
    using LuaScriptSceneObject::LuaScriptSceneObject;
    // Left empty, as the puzzle has no state to keep.
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
};

} // namespace

// Mode 9: a visible, enabled chest whose opening attaches a scripted mini-game of the scene is
// hinted with the mini-game's name; a plain script, or a disabled chest, is not.
TEST(Hinter, AChestWhoseOpeningAttachesAScriptedMiniGameIsHinted)
{
    kr::install_action_runtime_hooks(); // the level data's actions are read
    ASSERT_TRUE(scripttest::run("puzzle_script = {}"));
    // An empty table is enough: both wrappers below only need a script object to hold.
    const luabind::object script = luabind::globals(scripttest::state())["puzzle_script"];
    struct Case {
        const char* what;
        bool mini_game, enabled;
        std::string hint;
    };
    const std::vector<Case> cases = {
        {"a mini-game behind the chest", true, true, "chest [puzzle]"},
        {"a plain script", false, true, ""},
        {"the chest disabled", true, false, ""},
    };
    for (const Case& c : cases) {
        Hall hall;
        // Loaded before the chest joins the scene and the objects start. The chest gets its
        // on-open action from this data, which the size check further down confirms.
        hall.w.load("hall", "<root><scenes><hall><objects><chest><container items=\"lid\">"
                            "<on_open_actions actions=\"attach_script\"><attach_script name=\"puzzle\"/>"
                            "</on_open_actions></container></chest></objects></hall></scenes></root>");
        auto chest = hall.container("chest", "lid");
        auto puzzle = std::make_shared<PuzzleObject>("puzzle");
        // The type of the wrapper is all that sets the first two cases apart: the same object
        // behind the same chest is hinted as a mini-game and passed over as a plain script.
        if (c.mini_game)
            puzzle->set_script_wrapper(std::make_shared<kr::LuaSceneMiniGameWrapper>(script));
        else
            puzzle->set_script_wrapper(std::make_shared<kr::LuaSceneScriptWrapper>(script));
        hall.w.hall->add_object(puzzle);
        hall.w.hall->start_objects();
        // Needed after container(), which has enabled the chest already.
        chest->set_enabled(c.enabled);
        ASSERT_EQ(chest->on_open_actions().size(), 1u) << c.what;
        kr::Hinter hinter;
        EXPECT_EQ(hall.find(hinter, 9), c.hint) << c.what;
    }
}

// The cover test reads the scene's objects static data, made when the scene was set up, not the
// shapes as they lie now: a curtain drawn over the cup then covers it, one put over it afterwards
// does not (the live test would find both over it).
TEST(Hinter, TheCoverTestReadsTheScenesStaticData)
{
    struct Case {
        const char* what;
        bool there_at_first;
        std::string hint;
    };
    const std::vector<Case> cases = {
        {"over the cup when the data was made", true, ""},
        {"put over the cup after the data was made", false, "cup"},
    };
    kr::install_scene_cover_tests(); // the engine's builder, whatever ran before
    for (const Case& c : cases) {
        Hall hall;
        auto cup = std::make_shared<kr::ItemByNameSceneObject>("cup", 2);
        cup->set_dimensions({30, 20});
        hall.w.hall->add_object(cup);
        auto list = std::make_shared<kr::NecessaryObjectsByNameSceneObject>();
        hall.w.hall->add_object(list);
        auto curtain = std::make_shared<kr::MaterialSceneObject>("curtain", 3);
        curtain->set_dimensions({60, 40});
        // The data is built either with the curtain or without it. The curtain ends up over the
        // cup in both cases, so only the time it was added can explain different hints.
        if (c.there_at_first)
            hall.w.hall->add_object(curtain);
        hall.w.hall->start_objects();
        hall.w.game->static_data_used = true;
        hall.w.game->static_data.build_from_scene(*hall.w.hall);
        if (!c.there_at_first) {
            hall.w.hall->add_object(curtain);
            hall.w.hall->start_objects();
        }
        // Rules out that the cup is hinted merely because the late curtain is hidden.
        ASSERT_TRUE(curtain->is_visible()) << c.what;
        list->update(0.01f);
        kr::Hinter hinter;
        EXPECT_EQ(hall.find(hinter, 7), c.hint) << c.what;
    }
}

namespace {

// A global script that answers the hint step as it is told.
struct HintStepScript : kr::GameScript {
    explicit HintStepScript(bool answer) : answer(answer) {}
    // The comma first counts the call and then returns the answer, so a refused step is counted
    // too.
    bool on_hint_step() override { return ++asked, answer; }
    bool answer;
    int asked = 0;
};

} // namespace

// The global scripts of the game are asked the hint step in mode 3; one that takes it ends the
// search empty.
TEST(Hinter, AGlobalScriptTakingTheHintStepEndsTheScriptSearchEmpty)
{
    scripttest::state();
    for (const bool answer : {true, false}) {
        // Filled by the adopter, so that the test can read the counter of the very script the game
        // is running.
        std::shared_ptr<HintStepScript> made;
        kr::LuaGameScripts::set_script_adopter([&](lua_State*, const std::string&) {
            made = std::make_shared<HintStepScript>(answer);
            return made;
        });
        auto game = std::make_shared<kr::KestrelRoadGame>();
        auto scene = std::make_shared<kr::KestrelRoadScene>("hall");
        game->add_game_object(scene);
        // The script is looked for only after start() and an update, and must exist before the
        // search can ask it.
        game->scripts().start("taker", "Taker");
        game->scripts().update(0);
        ASSERT_TRUE(made);
        kr::Hinter hinter;
        const auto hint = hinter.find_hint(*scene, nullptr, 3);
        // Asked exactly once, whichever answer it gives.
        EXPECT_EQ(made->asked, 1) << answer;
        // Only the taking answer fixes the result. After a refusal the search goes on, and this
        // test claims nothing about what it finds.
        if (answer) {
            EXPECT_FALSE(hint) << "the script took the step";
        }
        game->scripts().stop_all();
        game->remove_game_object(scene.get());
        // The adopter refers to a local of this pass, so it has to go before the pass ends.
        kr::LuaGameScripts::set_script_adopter(nullptr);
    }
}

// Objects collected by kind (mode 7, after the names): a coin of a kind the list still asks for,
// visible and takeable, or the containers hiding it; one already on its way to the inventory is
// not hinted again.
TEST(Hinter, ObjectsOfAKindTheListAsksForAreHinted)
{
    struct Case {
        const char* what;
        std::function<void(Hall&, kr::NecessaryObjectsByTypeSceneObject&)> setup;
        std::string hint;
    };
    const auto coin = [](Hall& h, const std::string& name, const std::string& kind) {
        auto coin = std::make_shared<kr::ItemByTypeSceneObject>(name, 2);
        coin->set_dimensions({20, 20});
        h.w.hall->add_object(coin);
        coin->set_type_name(kind); // after the attach, which reads the data's (none here)
        return coin;
    };
    const std::vector<Case> cases = {
        {"a coin of the kind asked for",
         [&](Hall& h, kr::NecessaryObjectsByTypeSceneObject& list) {
             coin(h, "coin_1", "coin");
             list.add_kind("coin");
         },
         "coin_1"},
        {"a kind not asked for",
         [&](Hall& h, kr::NecessaryObjectsByTypeSceneObject& list) {
             // Every object here drops out for its own reason: the coin's kind is not asked for,
             // the first shell is already on its way to the inventory and the second cannot be
             // taken.
             coin(h, "coin_1", "coin");
             coin(h, "shell_1", "shell");
             list.add_kind("shell");
             coin(h, "shell_2", "shell")->set_takeable(false);
             list.take_item(kr::find_scene_object<kr::RenderableSceneObject>(*h.w.hall, "shell_1"));
         },
         ""},
        {"one coin taken, the other is hinted",
         [&](Hall& h, kr::NecessaryObjectsByTypeSceneObject& list) {
             auto first = coin(h, "coin_1", "coin");
             coin(h, "coin_2", "coin");
             list.add_kind("coin");
             list.take_item(first);
         },
         "coin_2"},
        {"a coin hidden in the chest",
         [&](Hall& h, kr::NecessaryObjectsByTypeSceneObject& list) {
             // The chest names the coin before the coin exists; the link is by name, so the order
             // does not matter.
             h.container("chest", "coin_1");
             coin(h, "coin_1", "coin")->set_visible(false);
             list.add_kind("coin");
         },
         "chest -> [coin_1]"},
    };
    for (const Case& c : cases) {
        Hall hall;
        // Unlike the list of names, this one is not updated here. Its kinds come straight from
        // add_kind in the setup.
        auto list = std::make_shared<kr::NecessaryObjectsByTypeSceneObject>();
        hall.w.hall->add_object(list);
        c.setup(hall, *list);
        kr::Hinter hinter;
        // Modes 7 and 11 take turns on one Hinter, which also shows that giving a hint does not
        // use it up.
        for (int draw = 0; draw < 4; ++draw) {
            EXPECT_EQ(hall.find(hinter, 7), c.hint) << c.what;
            EXPECT_EQ(hall.find(hinter, 11), c.hint) << c.what;
        }
    }
}

namespace {

// The hall's conditions: the lock takes only the key in hand; "false" holds never.
const char* const hall_conditions = R"(<root><scenes><hall><lock><item_in_hand name="key"/></lock>
  <never/></hall></scenes></root>)";

// An item lying in the hall that can be taken only with the key in hand.
struct Lock : kr::InventoryItemSceneObject {
    using InventoryItemSceneObject::InventoryItemSceneObject;
    // Compares the item in hand with the name in the hall's data, so that data has to be loaded
    // first. While the search tries the key, "key" matches and the lock accepts it; with the coin
    // in hand the same condition fails.
    bool can_take() const override
    {
        return kr::evaluate_conditions(dynamic_cast<kr::ActionScene*>(owner()), "item_in_hand", "root/scenes/hall/lock",
                                       "hall");
    }
};

} // namespace

// An inventory item on a target of the scene (mode 1): the item must be one the player can pick up
// now (a click action that can run), the target's actions must offer a hint now, and a target
// lying in the scene as an item must be takeable with the tried item in hand, as its conditions
// read it.
TEST(Hinter, AnInventoryItemIsHintedOnATargetItCanBeUsedOnNow)
{
    using Action = tovak::popcap_game::NamedProperties;
    struct Case {
        const char* what;
        std::string item, target;
        // Gets the click action of the inventory item and the action of its use on the target, to
        // spoil one of them.
        std::function<void(Action& click, Action& use)> setup;
        std::string hint;
    };
    // The item shows as "<unknown_item>" even when the hint is right, so the text proves the
    // target only. Which item is meant follows from the inventory holding just one.
    const std::vector<Case> cases = {
        {"the key on the door", "key", "door", {}, "<unknown_item> -> door"},
        {"its click action inactive", "key", "door",
         [](Action& click, Action&) { click.set_bool(BasicStrDup("active"), false); }, ""},
        {"the door's action not marked for hint now", "key", "door",
         [](Action&, Action& use) {
             // "false" is the name of a condition here, looked up below the given path in the data
             // of "hall".
             use.set_text(BasicStrDup("marked_for_hint_conditions"), "false");
             use.set_text(BasicStrDup("marked_for_hint_conditions_prop_base"), "root/scenes/hall/never");
             use.set_text(BasicStrDup("property_manager_id"), "hall");
         },
         ""},
        {"the key on the lock, which takes the key in hand", "key", "lock", {}, "<unknown_item> -> lock"},
        {"the coin on the lock", "coin", "lock", {}, ""},
    };
    for (const Case& c : cases) {
        Hall hall;
        hall.w.load("hall", hall_conditions);
        std::shared_ptr<kr::RenderableSceneObject> target;
        // Only the lock has a take test that depends on the item in hand; the door is a plain
        // object that accepts anything.
        if (c.target == "lock")
            target = std::make_shared<Lock>("lock");
        else
            target = std::make_shared<kr::RenderableSceneObject>(c.target, 0);
        target->set_dimensions({40, 60});
        hall.w.hall->add_object(target);
        auto inventory = std::make_shared<enginetest::InventoryGameObject>();
        auto item = std::make_shared<enginetest::InventoryItemGameObject>(c.item);
        auto use = std::make_shared<Action>(BasicStrDup("show_object"));
        // The entry shares the action with the test, so what the setup changes through use reaches
        // the item.
        item->use_entries()[c.target].actions = {use};
        // Cases without a setup hold an empty function, and calling that would throw.
        if (c.setup)
            c.setup(*item->click_list().front(), *use);
        inventory->add_item(item, c.item);
        kr::Hinter hinter;
        // Calls the search directly, because Hall::find passes no inventory and mode 1 finds
        // nothing without one.
        const auto hint = hinter.find_hint(*hall.w.hall, inventory.get(), 1);
        EXPECT_EQ(hint ? hint->describe() : std::string(), c.hint) << c.what;
        EXPECT_EQ(kr::hint_item_in_hand(), "") << "the item in hand is put back";
    }
}
