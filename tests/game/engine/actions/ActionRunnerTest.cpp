/*
 * Action lists are run against a minimal scene, and the tests check which actions fire, in which
 * order and what the run returns. The lists are built by hand from records or read from the level
 * loaded in SetUp. An action fires at once, or later from a scene's update when it is delayed,
 * postponed by a zoom or meant for another scene. What fired is gathered in the world, while the
 * memory of run-once and delayed actions lies in the scene.
 */
#include "game/engine/actions/ActionLists.h"
#include "game/engine/actions/ActionsLog.h"

#include "support/GlobalGuard.h"
#include "support/TestSupport.h"
#include "support/engine/actions/LeastEngine.h"

#include "properties/popcap/PropertyManagerSelecter.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

using namespace tovak::popcap_game::kr_engine;
using tovak::popcap_game::NamedProperties;

namespace {

// Holds just the options that are passed in, unlike a record from the reader, which has the shared
// defaults too. The tests thereby also cover absent options: record("a") has no "active" and still
// counts as active.
ActionPtr record(const std::string& name, std::initializer_list<std::pair<const char*, const char*>> values = {})
{
    auto r = std::make_shared<NamedProperties>(tovak::BasicStrDup(name));
    for (const auto& [k, v] : values)
        r->set_text(tovak::BasicStrDup(std::string(k)), v);
    return r;
}

std::string value(const NamedProperties& r, const char* key)
{
    std::string text;
    return r.get_text(tovak::BasicStrDup(std::string(key)), text) ? text : "<absent>";
}

// The lists read from the level are those that need paths or conditions. All other records are
// made by hand in the tests.
struct Runner : ::testing::Test {
    actiontest::ActionWorld world;
    void SetUp() override
    {
        // The lists guarded and otherwise both have an entry b whose condition fails. They differ
        // in the else branch: e is inactive in the first and runs in the second. The entry d holds
        // only while the counter n meets its count of 1, and has a delay of 2.
        world.load("hall", R"(<root><scenes><hall>
            <once actions="set_mark"><set_mark name="m" execute_once="true"/></once>
            <guarded actions="b">
              <b><conditions conditions="false"/>
                 <else_actions actions="e"><e active="false"/></else_actions></b></guarded>
            <otherwise actions="b"><b><conditions conditions="false"/><else_actions actions="e"/></b></otherwise>
            <counted actions="d"><d action_delay="2"><conditions conditions="counter_value">
              <counter_value counter_name="n" count="1"/></conditions></d></counted>
          </hall></scenes></root>)");
    }
};

} // namespace

// The result tells whether the run achieved anything, so a list of nothing but inactive actions
// returns false. An inactive action does not stop those after it.
TEST_F(Runner, InactiveActionsArePassedBy)
{
    EXPECT_TRUE(run_action_list(ActionList{record("a", {{"active", "false"}}), record("b")}, world.hall.get()));
    EXPECT_EQ(world.fired_names(), std::vector<std::string>{"b"});
    EXPECT_FALSE(run_action_list(ActionList{record("a", {{"active", "false"}})}, world.hall.get()));
    // Without a scene nothing can answer the action, and the run returns false instead of failing.
    EXPECT_FALSE(run_action_list(ActionList{record("a")}, nullptr));
}

// An action that names a scene other than the one it runs in is handed to the game and kept under
// that scene's name until the scene is entered.
TEST_F(Runner, AnActionForAnotherSceneWaitsForItsFirstUpdate)
{
    // The run counts as having done nothing, since the action is only put aside.
    EXPECT_FALSE(run_action_list(ActionList{record("a", {{"scene_name", "attic"}})}, world.hall.get()));
    EXPECT_TRUE(world.fired.empty());
    ASSERT_EQ(world.game->stored["attic"].size(), 1u);

    auto attic = std::make_shared<actiontest::LeastScene>("attic");
    world.game->enter(attic);
    EXPECT_TRUE(world.fired.empty()); // not during the change of scene
    // A very short step is enough. The action is due at the first update, however little time that
    // covers.
    attic->update(0.01f);
    ASSERT_EQ(world.fired.size(), 1u);
    // The record had no delay when it was put aside. It now carries a negative one, which is
    // already over at the first update.
    EXPECT_EQ(value(world.fired[0], "action_delay"), "-1.00");
    EXPECT_TRUE(world.game->stored.empty());
}

// The scene remembers what ran, and that memory has to survive saving and loading, or a loaded
// game would repeat such actions.
TEST_F(Runner, RunOnceActionsRunOnceAlsoAcrossASavedGame)
{
    const ActionList list = world.read("root/scenes/hall/once", "hall");
    EXPECT_TRUE(run_action_list(list, world.hall.get()));
    EXPECT_FALSE(run_action_list(list, world.hall.get()));
    EXPECT_EQ(world.fired.size(), 1u);

    std::stringbuf buffer;
    {
        tovak::io::OStream out(&buffer);
        world.hall->save(out);
    }
    // Wiped between save and load, so what blocks the next run can only have come from the buffer.
    world.hall->executed_once.clear();
    tovak::io::IStream in(&buffer);
    world.hall->load(in);
    // The list is read afresh and its records are new objects. What is remembered must therefore
    // be the action's path and not the record itself.
    EXPECT_FALSE(run_action_list(world.read("root/scenes/hall/once", "hall"), world.hall.get()));
    EXPECT_EQ(world.fired.size(), 1u);
    EXPECT_FALSE(run_action_list(ActionList{record("x", {{"execute_once", "true"}})}, world.hall.get()))
        << "without a prop_base a run-once action never runs";
}

// A failed condition sends the run into the else_actions list, and the result of that inner run
// becomes the result so far, even if earlier actions had succeeded.
TEST_F(Runner, TheElseBranchsResultReplacesTheCalls)
{
    ActionList list{record("a")};
    const ActionList guarded = world.read("root/scenes/hall/guarded", "hall");
    list.insert(list.end(), guarded.begin(), guarded.end());
    // The first action fires, which alone would give true. Then b fails, its else branch holds
    // only an inactive e, and the false from there is what comes back.
    EXPECT_FALSE(run_action_list(list, world.hall.get()));
    EXPECT_EQ(world.fired_names(), std::vector<std::string>{"a"});

    world.fired.clear();
    EXPECT_TRUE(run_action_list(world.read("root/scenes/hall/otherwise", "hall"), world.hall.get()));
    EXPECT_EQ(world.fired_names(), std::vector<std::string>{"e"});
}

// Conditions are tested when the action is accepted, not when its delay runs out.
TEST_F(Runner, ADelayedActionFiresOnTimeThoughItsConditionsTurnedFalse)
{
    world.game->counters["n"] = 1;
    // n is 1, so the condition holds and the action is queued. Queuing counts as success, although
    // nothing has fired yet.
    EXPECT_TRUE(run_action_list(world.read("root/scenes/hall/counted", "hall"), world.hall.get()));
    world.game->counters.clear(); // the conditions fail from now on
    // The delay is 2: after 1.0 and 0.5 the sum is 1.5 and nothing fires, and the further 0.5
    // reaches exactly 2.0, which is enough.
    world.hall->update(1.0f);
    world.hall->update(0.5f);
    EXPECT_TRUE(world.fired.empty());
    world.hall->update(0.5f);
    EXPECT_EQ(world.fired_names(), std::vector<std::string>{"d"});

    world.fired.clear();
    // A delay that is not a number compares false with everything and could wait in the queue for
    // ever. It has to be dropped: nothing fires in 500 units of time and the queue is empty.
    run_action_list(ActionList{record("late", {{"action_delay", "nan"}})}, world.hall.get());
    for (int i = 0; i < 5; ++i)
        world.hall->update(100.0f);
    EXPECT_TRUE(world.fired.empty());
    EXPECT_TRUE(world.hall->delayed.empty());
}

// While the scene zooms out, a run is put off as a whole and reports false.
TEST_F(Runner, PostponedActionsRunAgainOnceTheZoomOutIsOver)
{
    world.hall->zooming_out = true;
    EXPECT_FALSE(run_action_list(ActionList{record("a"), record("b", {{"active", "false"}})}, world.hall.get()));
    EXPECT_TRUE(world.fired.empty());
    // An update during the zoom must not release the list. Only the first one after the flag is
    // cleared does.
    world.hall->update(0.1f);
    EXPECT_TRUE(world.fired.empty());
    world.hall->zooming_out = false;
    world.hall->update(0.1f);
    EXPECT_EQ(world.fired_names(), std::vector<std::string>{"a"}); // every option checked again
}

// A scene that does not belong to the game itself finds the game through the application. For the
// length of the run it is set as a delegate on the executing scene, here the hall.
TEST_F(Runner, ADetachedScenesActionsReachItThroughTheExecutingSceneStack)
{
    auto zoom = std::make_shared<actiontest::LeastScene>("zoom");
    EXPECT_FALSE(run_action_list(ActionList{record("a")}, zoom.get())) << "no application, so no game";
    EXPECT_TRUE(world.fired.empty());

    actiontest::LeastApp app;
    // The session belongs to the fixture and outlives this local application, so the plain pointer
    // stays valid.
    app.session = &world.session;
    EXPECT_TRUE(run_action_list(ActionList{record("a")}, zoom.get()));
    // The action was answered by the zoom and not by the hall, and the hall's delegate list is
    // empty again after the run.
    ASSERT_EQ(zoom->answered.size(), 1u);
    EXPECT_TRUE(world.hall->answered.empty());
    EXPECT_TRUE(world.hall->delegates.empty());

    // An exception from the answering scene passes through to the caller, and the delegate must be
    // taken away on that way out too. Otherwise the hall would go on handing its actions to the
    // zoom.
    zoom->on_answer = [](const NamedProperties&) { throw std::runtime_error("handler failed"); };
    EXPECT_THROW(run_action_list(ActionList{record("b")}, zoom.get()), std::runtime_error);
    EXPECT_TRUE(world.hall->delegates.empty());
    zoom->on_answer = nullptr;
    // The hall's own action reaches the hall, which shows that no delegate stayed behind from the
    // failed run.
    run_action_list(ActionList{record("c")}, world.hall.get());
    EXPECT_EQ(world.hall->answered.size(), 1u);
}

namespace {
// Keeps the names in the order in which the runner reports them.
struct RecordingLog : BaseActionsLog {
    void log(const NamedProperties& r) override { names.push_back(r.name.str()); }
    std::vector<std::string> names;
};
} // namespace

// The log is written when an action is accepted, so its order is that of the list and can differ
// from the order of firing.
TEST_F(Runner, TheLogSeesEveryActionThatRanOnceInOrder)
{
    auto log = std::make_shared<RecordingLog>();
    set_actions_log(log);
    // A fires at once, B waits for 1 and C is inactive. The else branch appended below follows
    // them in the same list.
    ActionList list{record("A"), record("B", {{"action_delay", "1"}}), record("C", {{"active", "false"}})};
    const ActionList otherwise = world.read("root/scenes/hall/otherwise", "hall"); // D failing, else E
    list.insert(list.end(), otherwise.begin(), otherwise.end());
    run_action_list(list, world.hall.get());
    // Long enough for the delay of B. When it fires now it must not be logged a second time.
    world.hall->update(2.0f);
    // B stands before e in the log because it was accepted first, but after e among the fired ones
    // because of its delay. The inactive C and the failed b appear in neither.
    EXPECT_EQ(log->names, (std::vector<std::string>{"A", "B", "e"}));
    EXPECT_EQ(world.fired_names(), (std::vector<std::string>{"A", "e", "B"}));
    // The log is shared by all runs in the process, so it is taken out before the next test.
    reset_actions_log();
    EXPECT_EQ(actions_log(), nullptr);
}

namespace {
// Counts the requests of managers and holders.
struct CountingSelecter : tovak::popcap::PropertyManagerSelecter {
    // Each override counts and then passes the request on, so the behaviour is that of the base
    // class. All three kinds of request go into the same counter.
    tovak::properties::PropertyManager* manager(const std::string& id) override
    {
        ++asks;
        return PropertyManagerSelecter::manager(id);
    }
    const HolderPtr& holder(const std::string& path, const std::string& id) override
    {
        ++asks;
        return PropertyManagerSelecter::holder(path, id);
    }
    Holders holders(const std::string& id) override
    {
        ++asks;
        return PropertyManagerSelecter::holders(id);
    }
    // Set back to 0 before each run, which leaves the requests made while reading the list out of
    // the count.
    int asks = 0;
};
} // namespace

// An action guarded by three conditions: the level's manager and the holders of the conditions
// come of one request, on every run.
TEST_F(Runner, OneListAsksTheSelecterOnce)
{
    auto counting = std::make_shared<CountingSelecter>();
    tovak::popcap::PropertyManagerSelecter::set_instance(counting);
    // Puts the fixture's selecter back when the test ends, also when the ASSERT below leaves it
    // early.
    testsupport::OnScopeExit back([&] { tovak::popcap::PropertyManagerSelecter::set_instance(world.selecter); });
    // All three conditions hold, so each has to be evaluated: n is absent and counts as 0, which
    // meets the count of 0, touch mode is off as asked, and "true" holds.
    testsupport::write_file(world.dir.file("asked.xml"), R"(<root><list actions="ring"><ring>
        <conditions conditions="counter_value_1; touch_mode; true">
          <counter_value_1 counter_name="n" count="0"/><touch_mode equal="false"/></conditions>
        </ring></list></root>)");
    // Registered with the counting selecter itself, since that is the current one now.
    ASSERT_TRUE(counting->add("asked", world.dir.file("asked.xml")));
    ActionList list;
    read_actions("ring", "root/list", "asked", list);
    // The second run shows that a repeated run does not need more requests than the first.
    for (int run = 0; run < 2; ++run) {
        counting->asks = 0;
        EXPECT_TRUE(run_action_list(list, world.hall.get()));
        EXPECT_EQ(counting->asks, 1) << "run " << run;
    }
    EXPECT_EQ(world.fired_names(), (std::vector<std::string>{"ring", "ring"}));
}

// Three guarded actions of one list, and a list of them inside another: still one request a run.
TEST_F(Runner, AListOfGuardedActionsAsksTheSelecterOnce)
{
    auto counting = std::make_shared<CountingSelecter>();
    tovak::popcap::PropertyManagerSelecter::set_instance(counting);
    testsupport::OnScopeExit back([&] { tovak::popcap::PropertyManagerSelecter::set_instance(world.selecter); });
    // The entry ring is listed twice and shares one node, so its conditions are tested twice in a
    // run. Together with knock that makes three guarded actions.
    testsupport::write_file(world.dir.file("asked.xml"), R"(<root><list actions="ring; knock; ring">
        <ring><conditions conditions="counter_value_1; true"><counter_value_1 counter_name="n" count="0"/>
        </conditions></ring>
        <knock><conditions conditions="touch_mode"><touch_mode equal="false"/></conditions></knock>
        </list></root>)");
    ASSERT_TRUE(counting->add("asked", world.dir.file("asked.xml")));
    ActionList list;
    read_actions("ring; knock; ring", "root/list", "asked", list);
    ASSERT_EQ(list.size(), 3u);
    for (int run = 0; run < 2; ++run) {
        counting->asks = 0;
        EXPECT_TRUE(run_action_list(list, world.hall.get()));
        // One request per action would give 3 here. What the first guarded action fetched has to
        // serve the rest of the list.
        EXPECT_EQ(counting->asks, 1) << "run " << run;
    }
    EXPECT_EQ(world.fired_names(), (std::vector<std::string>{"ring", "knock", "ring", "ring", "knock", "ring"}));
}
