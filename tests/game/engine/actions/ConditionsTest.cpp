/*
 * Condition lists are evaluated against a minimal scene and game, and against a fake script host.
 * A table covers the single condition types with and without a scene, and further tests cover
 * edited properties, failing scripts and the condition options of an action record. Random draws,
 * touch mode, the item in hand and the script host are global hooks that the fixture replaces and
 * then puts back. All conditions of a list must hold for the list to hold.
 */
#include "game/engine/actions/Conditions.h"
#include "game/engine/actions/ActionScripts.h"

#include "support/GlobalGuard.h"
#include "support/engine/actions/FakeScripts.h"
#include "support/engine/actions/LeastEngine.h"

#include "game/logic/GameStat.h"
#include "game/logic/LuaGameWrapper.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tovak::popcap_game::kr_engine;
using tovak::popcap_game::NamedProperties;

namespace {

// The numbers at the end let one type appear several times with different keys, and the type is
// what is left without them. The comparison signs are escaped because this is XML: "&gt;=" is read
// as ">=".
const char* const level = R"(<root><scenes><hall><c x="1">
    <random_0 percent="0"/><random_1 percent="1"/><random_2 percent="0.5"/>
    <counter_value_1 counter_name="n" count="1" type="&gt;="/>
    <counter_value_2 counter_name="n" count="1" type="&lt;"/>
    <counter_value_3 counter_name="n" count="1" type="!="/>
    <item_in_inventory_1 any_of="true"/><item_in_inventory_2 any_of="false"/>
    <object_visible_1/><touch_mode_1/>
    <item_in_hand name="key"/><c1 x="1"/><lua_function name="broken"/>
    <have_marks_1 keys="a; b"/><hint_battery_full_1/><group_collected_1 name="g"/>
    <have_global_marks_1 keys="g1"/>
  </c></hall></scenes></root>)";

struct Conditions : ::testing::Test {
    actiontest::ActionWorld world;
    // Kept here as well as in the global hook, so a test can change what the host offers or raises
    // after SetUp has installed it.
    std::shared_ptr<actiontest::FakeScripts> scripts = std::make_shared<actiontest::FakeScripts>();
    // The draws to come, first one first. When it is empty a draw gives 0.
    std::vector<int> draws;
    // Declared after draws and therefore destroyed before it. The lambda reads draws through this,
    // so the order of these two members matters.
    testsupport::Replaced<ConditionRandom> random{set_condition_random, [this] {
                                                      const int d = draws.empty() ? 0 : draws.front();
                                                      if (!draws.empty())
                                                          draws.erase(draws.begin());
                                                      return d;
                                                  }};
    void SetUp() override
    {
        world.load("hall", level);
        set_action_scripts(scripts);
    }
    // Touch mode, the item in hand and the script host are not part of the fixture and would carry
    // over into the next test.
    void TearDown() override
    {
        set_action_scripts(nullptr);
        set_item_in_hand_override("");
        set_touch_mode(false);
    }
    // Without a scene a null pointer is passed on, which is a supported case: there, even the
    // condition "false" holds.
    bool holds(const std::string& conditions, bool with_scene = true)
    {
        return evaluate_conditions(with_scene ? world.hall.get() : nullptr, conditions, "root/scenes/hall/c", "hall");
    }
};

} // namespace

TEST_F(Conditions, EachTypeHoldsAsItsKeysSay)
{
    // An empty setup means the row runs on the state that the loop has just reset.
    struct Case {
        const char* name;
        std::function<void()> setup;
        const char* conditions;
        bool with_scene;
        bool holds;
    };
    auto& game = *world.game;
    auto& hall = *world.hall;
    // The random rows fit a draw from 0 to 99 that must be below 100 times percent. For 0.5 the
    // limit is 50, so 49 holds and 50 does not; for 0 even 49 fails, and for 1 a draw of 50 holds.
    // An absent counter counts as 0, so it fails ">= 1" and meets "< 1". An empty inventory
    // satisfies both any and all of no items, but a missing inventory fails. The last row joins
    // conditions that are skipped without a scene.
    const Case cases[] = {
        {"empty list", {}, "", true, true},
        {"true", {}, "true", true, true},
        {"false without a scene", {}, "false", false, true},
        {"false in a scene", {}, "false", true, false},
        {"random 0", [&] { draws = {49}; }, "random_0", true, false},
        {"random 1", [&] { draws = {50}; }, "random_1", true, true},
        {"random 0.5, draw 49", [&] { draws = {49}; }, "random_2", true, true},
        {"random 0.5, draw 50", [&] { draws = {50}; }, "random_2", true, false},
        {"absent counter >= 1", {}, "counter_value_1", true, false},
        {"absent counter < 1", {}, "counter_value_2", true, true},
        {"counter -1 < 1", [&] { game.counters["n"] = -1; }, "counter_value_2", true, true},
        {"counter -1 >= 1", [&] { game.counters["n"] = -1; }, "counter_value_1", true, false},
        {"unknown comparison", {}, "counter_value_3", true, true},
        {"any of no items", [&] { game.inventory.emplace(); }, "item_in_inventory_1", true, true},
        {"all of no items", [&] { game.inventory.emplace(); }, "item_in_inventory_2", true, true},
        {"no inventory", {}, "item_in_inventory_1", true, false},
        {"object_visible without names", [&] { hall.visible["x"] = true; }, "object_visible_1", true, false},
        {"touch mode, then false", [&] { set_touch_mode(true); }, "touch_mode_1; false", true, false},
        {"touch mode alone", [&] { set_touch_mode(true); }, "touch_mode_1", true, true},
        {"item in hand override", [&] { set_item_in_hand_override("key"); }, "item_in_hand", true, true},
        {"nothing in hand", {}, "item_in_hand", true, false},
        {"marks without a holder", {}, "have_marks_1", true, false},
        {"marks set",
         [&] {
             // Assigning a set also creates the holder of the marks. The row before this one has
             // no holder at all, and there the condition fails.
             hall.marks = std::set<std::string>{"a", "b"};
         },
         "have_marks_1", true, true},
        {"a mark missing", [&] { hall.marks = std::set<std::string>{"a"}; }, "have_marks_1", true, false},
        {"hint without a hint object", {}, "hint_battery_full_1", true, false},
        {"group without a manager", {}, "group_collected_1", true, false},
        {"group complete", [&] { hall.complete_groups = std::set<std::string>{"g"}; }, "group_collected_1", true, true},
        {"global mark", [&] { game.global_marks.insert("g1"); }, "have_global_marks_1", true, true},
        {"global mark missing", {}, "have_global_marks_1", true, false},
        {"no scene skips", {}, "have_marks_1; hint_battery_full_1; random_0", false, true},
    };
    for (const Case& c : cases) {
        // State is reset before each row and not after it, so a row cannot depend on an earlier
        // one. The draws are not reset, as each row that reaches a random condition sets its own.
        game.counters.clear();
        game.inventory.reset();
        game.global_marks.clear();
        // This removes the holder, which is not the same as leaving an empty set in it. The same
        // goes for the groups in the next line.
        hall.marks.reset();
        hall.complete_groups.reset();
        set_touch_mode(false);
        set_item_in_hand_override("");
        if (c.setup)
            c.setup();
        EXPECT_EQ(holds(c.conditions, c.with_scene), c.holds) << c.name;
    }
}

// Counters are signed and are not stopped at zero, and the comparison has to treat them so.
TEST_F(Conditions, ACounterDecrementedBelowZeroIsBelowOne)
{
    world.game->counters.clear();
    // This event names no counter and must change nothing: the value afterwards is -1 and not -2.
    world.session.actions_dispatcher().dispatch(
        tovak::popcap_game::logic::CustomActionEvent(NamedProperties(tovak::BasicStrDup(std::string("dec_counter")))));
    NamedProperties dec(tovak::BasicStrDup(std::string("dec_counter")));
    dec.set_text(tovak::BasicStrDup(std::string("name")), "n");
    world.session.actions_dispatcher().dispatch(tovak::popcap_game::logic::CustomActionEvent(dec));
    EXPECT_EQ(world.game->counter("n"), -1);
    EXPECT_TRUE(holds("counter_value_2"));
    EXPECT_FALSE(holds("counter_value_1"));
}

// Outside design mode the keys of a condition node are read once from its kept holder; an edit of
// an attribute afterwards (the property editor's) is seen by the next evaluation.
TEST_F(Conditions, AnEditedKeyIsSeenByTheNextEvaluation)
{
    // With n absent the count of 1 is not met. The second, equal call goes through the keys
    // already kept, so the edit below meets a filled cache.
    world.game->counters.clear();
    EXPECT_FALSE(holds("counter_value_1")); // 0 >= 1
    EXPECT_FALSE(holds("counter_value_1"));
    // Taken from the manager that the evaluation uses, so this changes the loaded property itself
    // and no file is read again.
    auto node = world.selecter->manager("hall")->find("root/scenes/hall/c/counter_value_1");
    ASSERT_TRUE(node);
    // The comparison is now 0 >= 0 and holds. After the type is changed to "<" it is 0 < 0 and
    // fails, so both keys are seen to be read anew.
    node->find_property(std::string("count"))->set_value("0");
    EXPECT_TRUE(holds("counter_value_1"));
    node->find_property(std::string("type"))->set_value("<");
    EXPECT_FALSE(holds("counter_value_1"));
    auto marks = world.selecter->manager("hall")->find("root/scenes/hall/c/have_marks_1");
    world.hall->marks = std::set<std::string>{"a", "b"};
    EXPECT_TRUE(holds("have_marks_1"));
    // Only a and b are set, so asking for c makes the condition fail. A list of names has to be
    // refreshed just like a single value.
    marks->find_property(std::string("keys"))->set_value("a; c");
    EXPECT_FALSE(holds("have_marks_1"));
}

TEST_F(Conditions, ScriptConditionsAndTheirFailures)
{
    // The host announces its own condition names through one function and decides on them through
    // the other. The name "broken" raised below is the function that the lua_function node calls.
    scripts->functions = {"enum_conditions", "is_condition_active"};
    scripts->condition_names = {"c1"};
    scripts->raising = {"is_condition_active", "broken"};
    EXPECT_TRUE(holds("c1")) << "a raising is_condition_active holds";
    EXPECT_FALSE(holds("lua_function")) << "a raising lua_function fails";
    scripts->raising.clear();
    // With nothing raising any more, the answer comes from the host: c1 fails while it is not
    // among the active conditions, and holds once it is.
    scripts->active_conditions = {};
    EXPECT_FALSE(holds("c1"));
    scripts->active_conditions = {"c1"};
    EXPECT_TRUE(holds("c1"));
    // c1 was evaluated three times, yet each function was looked up once. The lookup is kept for
    // the host, and changing what the functions return does not need a new one.
    EXPECT_EQ(scripts->asked["enum_conditions"], 1);
    EXPECT_EQ(scripts->asked["is_condition_active"], 1);
}

// That a function is missing is remembered too, so a host without it is not searched on each
// evaluation. The name c1 is then unknown, and an unknown condition holds.
TEST_F(Conditions, WithoutEnumConditionsTheHostIsAskedOnce)
{
    EXPECT_TRUE(holds("c1"));
    EXPECT_TRUE(holds("c1"));
    EXPECT_TRUE(lua_condition_names().empty());
    EXPECT_EQ(scripts->asked["enum_conditions"], 1);
}

// The same evaluation, started from the options of an action record. A record without any options
// passes.
TEST_F(Conditions, RecordTests)
{
    NamedProperties record(tovak::BasicStrDup(std::string("a")));
    EXPECT_TRUE(test_active_conditions(record, world.hall.get()));
    record.set_text(tovak::BasicStrDup(std::string("conditions")), "false");
    EXPECT_TRUE(test_active_conditions(record, world.hall.get())) << "without a base and manager";
    record.set_text(tovak::BasicStrDup(std::string("conditions_prop_base")), "root/scenes/hall/c");
    record.set_text(tovak::BasicStrDup(std::string("property_manager_id")), "hall");
    // With path and manager present the "false" is really evaluated and fails. Without a scene it
    // holds again, and the hint conditions are separate options that this record does not have.
    EXPECT_FALSE(test_active_conditions(record, world.hall.get()));
    EXPECT_TRUE(test_active_conditions(record, nullptr));
    EXPECT_TRUE(test_marked_for_hint_conditions(record, world.hall.get()));
    // The conditions now hold, so the false result below comes from "active" alone.
    record.set_text(tovak::BasicStrDup(std::string("conditions")), "true");
    record.set_text(tovak::BasicStrDup(std::string("active")), "false");
    EXPECT_FALSE(test_active_conditions(record, world.hall.get()));
}
