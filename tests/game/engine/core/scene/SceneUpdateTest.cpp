// The engine scene's update: delayed actions in delay order, postponed actions while it zooms out
// in touch mode, pending removals, and the attached mini-game left, completed and chained.
#include "support/GlobalGuard.h"
#include "support/engine/life/LifeWorld.h"
#include "tests/support/engine/scene/SceneTestObjects.h"

#include "game/engine/actions/ActionLists.h"
#include "game/engine/objects/SceneObjectFactory.h"
#include "game/logic/LuaGameWrapper.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace lifetest;
using tovak::BasicStrDup;

// Drives a scene's update step by step and checks what becomes of work that was left waiting.
// Actions are plain named records: the world collects those that run in its fired list, and the
// tests read names or texts back from there. Updating prepares an entered scene whose objects have
// already started, so each test begins with an empty list. The tests then queue actions, removals
// or mini-games, call update with a chosen time step, and compare the scene's queues before and
// after.
NamedProperties record(const char* name) { return NamedProperties(BasicStrDup(std::string(name))); }
// Action lists hold shared pointers while delayed actions take the record itself, hence this
// second form.
kr::ActionPtr shared_record(const char* name) { return std::make_shared<NamedProperties>(record(name)); }

// The scene's bookkeeping of mini-games runs on plain mini-game objects without a control.
struct Updating : LifeWorld {
    // As a member it is initialised before the constructor's body, so the plain objects are
    // already in force when the scene is loaded and entered.
    testsupport::Replaced<kr::MiniGameMaker> plain_mini_games{kr::set_mini_game_maker, nullptr};
    Updating()
    {
        load("hall", "<root><scenes><hall/></scenes></root>");
        enter();
        hall->update(0); // the first update starts the objects
        // Whatever ran while the objects started is dropped, so a test sees only the actions it
        // caused.
        fired.clear();
    }
};

TEST(SceneUpdate, DelayedActionsFireInDelayOrderEqualDelaysInTheOrderAdded)
{
    Updating world;
    NamedProperties two = record("custom"), first = record("custom"), second = record("custom");
    // All three records are named "custom", so this extra text is what tells them apart in the
    // result.
    two.set_text(BasicStrDup(std::string("which")), "2.0");
    first.set_text(BasicStrDup(std::string("which")), "1.0 first");
    second.set_text(BasicStrDup(std::string("which")), "1.0 second");
    world.hall->add_delayed_action(two, 2.0f);
    world.hall->add_delayed_action(first, 1.0f);
    world.hall->add_delayed_action(second, 1.0f);
    // One step of 5 passes all three delays at once, so the order comes from the sorting and not
    // from separate updates. The longest delay was added first and must still come last.
    world.hall->update(5);
    std::vector<std::string> order;
    for (const NamedProperties& fired : world.fired) {
        std::string which;
        fired.get_text(BasicStrDup(std::string("which")), which);
        order.push_back(which);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"1.0 first", "1.0 second", "2.0"}));
    EXPECT_TRUE(world.hall->delayed_actions().empty());
}

// NaN compares false with everything and so has no place in a list kept in delay order. A negative
// delay is accepted and stands at the front.
TEST(SceneUpdate, ANegativeDelayFiresAtTheNextUpdateAndOneThatIsNoNumberNever)
{
    Updating world;
    world.hall->add_delayed_action(record("now"), -1.0f);
    world.hall->add_delayed_action(record("never"), std::nanf(""));
    world.hall->add_delayed_action(record("later"), 3.0f);
    EXPECT_EQ(world.hall->delayed_actions().size(), 2u) << "the delay that is no number is dropped";
    EXPECT_EQ(world.hall->delayed_actions().front().params.name.str(), "now");
    world.hall->update(0.5f);
    EXPECT_EQ(world.custom_names(), std::vector<std::string>{"now"});
    world.hall->update(0.5f);
    EXPECT_EQ(world.custom_names(), std::vector<std::string>{"now"});
    // The stored delay itself counts down: 3.0 less two steps of 0.5 leaves 2.0.
    EXPECT_FLOAT_EQ(world.hall->delayed_actions().front().delay, 2.0f);
}

TEST(SceneUpdate, ActionsWaitWhileTheSceneZoomsOutInTouchModeAndRunInOrderAfterwards)
{
    Updating world;
    // Postponing needs both this event and touch mode. With the mode off, the first list runs at
    // once although the event is set.
    world.hall->add_busy_event("zooming_out_event");
    kr::set_touch_mode(false);
    kr::run_action_list(kr::ActionList{shared_record("mouse")}, world.hall.get());
    EXPECT_EQ(world.custom_names(), std::vector<std::string>{"mouse"}) << "only touch mode postpones";

    kr::set_touch_mode(true);
    world.fired.clear();
    kr::run_action_list(kr::ActionList{shared_record("a"), shared_record("b"), shared_record("c")}, world.hall.get());
    EXPECT_TRUE(world.fired.empty());
    EXPECT_EQ(world.hall->postponed_actions().size(), 3u);
    // The step is 0 here and below, so it is the end of the busy event that releases the actions,
    // not the passing of time.
    world.hall->update(0);
    EXPECT_TRUE(world.fired.empty()) << "still zooming out";
    world.hall->remove_busy_event("zooming_out_event");
    world.hall->update(0);
    EXPECT_EQ(world.custom_names(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(world.hall->postponed_actions().empty());
    // The mode is not part of the world and would outlive it, so it is set back for later tests.
    // The checks above are EXPECTs, which carry on after a failure, so this line is reached.
    kr::set_touch_mode(false);
}

TEST(SceneUpdate, QueuedRemovalsLeaveTheSceneAtTheNextUpdate)
{
    Updating world;
    auto lamp = std::make_shared<scenetest::Renderable>("lamp", 1);
    world.hall->add_object(lamp);
    world.hall->queue_removal(lamp);
    // Queueing alone changes nothing, and the lamp keeps its owner until the next update.
    EXPECT_EQ(lamp->owner(), world.hall.get());
    world.hall->update(0);
    EXPECT_EQ(lamp->owner(), nullptr);
    EXPECT_TRUE(world.hall->pending_removals().empty());
}

// Both objects are hidden so that they wait in the fader's removal list. Removing the lamp by hand
// must strike only its entry, otherwise the update after it is added again would take it out.
TEST(SceneUpdate, AnObjectLeavingTheSceneIsForgottenByTheFader)
{
    kr::KestrelRoadScene hall("hall");
    auto lamp = std::make_shared<scenetest::Renderable>("lamp", 1);
    auto vase = std::make_shared<scenetest::Renderable>("vase", 1);
    hall.add_object(lamp);
    hall.add_object(vase);
    hall.show_hide().hide(lamp, 0, true);
    hall.show_hide().hide(vase, 0, true);
    hall.remove_object(lamp.get());
    ASSERT_EQ(hall.show_hide().to_remove().size(), 1u);
    // The fader's entries are weak pointers, so one has to be locked before it can be compared.
    EXPECT_EQ(hall.show_hide().to_remove().front().lock(), vase);
    hall.add_object(lamp);
    hall.update(0);
    EXPECT_EQ(lamp->owner(), &hall) << "put back in, it is not taken out by the earlier hide";
}

TEST(SceneUpdate, ALeftMiniGameIsKeptWithItsBlockAndACompletedOneRunsItsActionsAndIsForgotten)
{
    Updating world;
    kr::KestrelRoadScene& hall = *world.hall;
    hall.start_mini_game("default", "lock");
    // The test keeps its own shared pointer, so the object can still be examined after the scene
    // has let it go.
    auto lock = hall.mini_game();
    ASSERT_TRUE(lock);
    lock->on_leave_actions().push_back(shared_record("left"));
    hall.update(0);
    EXPECT_TRUE(hall.skipable_blocks().is_entered("mini_game_lock")) << "its skip countdown runs";

    lock->set_leaving(true); // no control on screen: it goes at the next update
    hall.update(0);
    EXPECT_FALSE(hall.mini_game());
    // The kept object is filed under the bare name "lock", while its skip block carries the prefix
    // "mini_game_".
    EXPECT_EQ(hall.suspended_mini_games().at("lock"), lock);
    // Leaving keeps the block but no longer counts it as entered, whereas completion further down
    // removes it.
    EXPECT_EQ(hall.skipable_blocks().blocks().count("mini_game_lock"), 1u);
    EXPECT_FALSE(hall.skipable_blocks().is_entered("mini_game_lock"));
    EXPECT_EQ(world.custom_names(), std::vector<std::string>{"left"});
    EXPECT_EQ(lock->owner(), nullptr);

    hall.start_mini_game("default", "lock"); // resumes the kept object
    EXPECT_EQ(hall.mini_game(), lock);
    EXPECT_FALSE(lock->leaving());
    EXPECT_TRUE(hall.suspended_mini_games().empty());
    // Attached again, it read its lists from its data anew (which has none).
    lock->on_complete_actions().push_back(shared_record("solved"));
    hall.update(0);
    // The block's name decides: skipping one that belongs to another mini-game must not complete
    // this one.
    hall.on_block_skipped("mini_game_other");
    EXPECT_FALSE(lock->completed());
    hall.on_block_skipped("mini_game_lock");
    EXPECT_TRUE(lock->completed());
    // Drops the earlier "left", so that the next comparison sees only what completion runs.
    world.fired.clear();
    hall.update(0);
    EXPECT_FALSE(hall.mini_game());
    EXPECT_EQ(world.custom_names(), std::vector<std::string>{"solved"});
    EXPECT_EQ(hall.skipable_blocks().blocks().count("mini_game_lock"), 0u);
    EXPECT_TRUE(hall.suspended_mini_games().empty());
}

// The start of "other" is turned away, not queued: once "first" completes, the update attaches
// "second", the follow-up set on the object itself.
TEST(SceneUpdate, ACompletedMiniGameHandsOverToItsFollowUpAndANewStartWaitsForNone)
{
    Updating world;
    kr::KestrelRoadScene& hall = *world.hall;
    hall.start_mini_game("default", "first");
    auto first = hall.mini_game();
    first->set_attached_mini_game("default", "second");
    hall.start_mini_game("default", "other");
    EXPECT_EQ(hall.mini_game(), first) << "one attached mini-game at a time";
    EXPECT_EQ(hall.mini_game_name(), "first");
    first->set_completed(true);
    hall.update(0);
    ASSERT_TRUE(hall.mini_game());
    EXPECT_EQ(hall.mini_game()->name(), "second");
    EXPECT_EQ(hall.mini_game()->owner(), &hall);
    // The follow-up is used up by the handover, so completing "second" would not bring it back.
    EXPECT_FALSE(hall.next_mini_game());
}

} // namespace
