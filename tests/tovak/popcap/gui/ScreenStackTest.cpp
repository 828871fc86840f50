// The screen stack: hook order of pushes, popups and pops, the request queue, and screens that
// outlive their system.
#include "tovak/popcap/gui/Screen.h"
#include "tovak/popcap/gui/ScreenSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using tovak::screens::Screen;
using tovak::screens::ScreenSystem;

namespace {

using Log = std::vector<std::string>;

// Writes each hook as "name.hook" into a log shared by the screens of a test, so the order between
// screens can be compared as one list. The log is held by reference and has to outlive the screen.
class Noted : public Screen {
public:
    Noted(std::string name, Log& log) : name(std::move(name)), log(log) {}
    void note(const char* hook) { log.push_back(name + "." + hook); }
    void on_enter() override { note("enter"); }
    void on_leave() override { note("leave"); }
    void on_pushed() override
    {
        note("pushed");
        // The hook is noted before the action runs, so whatever the action causes comes later in
        // the log.
        if (pushed_action)
            pushed_action();
    }
    void on_popped() override { note("popped"); }
    void on_activated() override { note("activated"); }
    void on_deactivated() override { note("deactivated"); }
    void on_input_enabled() override { note("input_enabled"); }
    void on_input_disabled() override { note("input_disabled"); }
    void update() override
    {
        note("update");
        if (update_action)
            update_action();
    }
    std::string name;
    Log& log;
    std::function<void()> pushed_action, update_action;
};

// Counts the calls of the pop hook, which the log of the screens does not show.
class CountingSystem : public ScreenSystem {
public:
    void on_pop_requested() override { ++pop_requests; }
    int pop_requests = 0;
};

struct Stack : ::testing::Test {
    std::shared_ptr<Noted> make(const char* name) { return std::make_shared<Noted>(name, log); }
    // Hands the entries over and leaves the log empty, so each comparison covers just what
    // happened since the last take.
    Log take()
    {
        Log out;
        out.swap(log);
        return out;
    }
    // Declared before the system and so destroyed after it: a screen released by the system still
    // has a log to refer to.
    Log log;
    CountingSystem system;
};

TEST_F(Stack, PopupsTakeOnlyTheInputOfTheScreenBelow)
{
    auto a = make("A"), b = make("B");
    system.push(a);
    EXPECT_TRUE(a->is_attached()); // at once, before the request runs
    system.update();
    EXPECT_EQ(take(), (Log{"A.pushed", "A.enter", "A.activated", "A.input_enabled", "A.update"}));

    system.push_popup(b);
    system.update();
    // A loses its input but is not deactivated, and it goes on updating below B.
    EXPECT_EQ(take(), (Log{"A.input_disabled", "B.pushed", "B.enter", "B.activated", "B.input_enabled", "A.update",
                           "B.update"}));

    system.pop(a.get()); // not on top: dropped
    system.update();
    EXPECT_EQ(system.screens().size(), 2u);
    take();

    // close queues a pop. The next update runs it first, so B is not updated again while A has its
    // input back and updates in the same call.
    b->close();
    system.update();
    EXPECT_EQ(take(), (Log{"B.input_disabled", "B.deactivated", "B.popped", "A.input_enabled", "A.update"}));
    EXPECT_FALSE(b->is_attached());
}

TEST_F(Stack, AFullScreenCoversEverythingDownToTheFirstFullScreen)
{
    auto a = make("A"), b = make("B"), c = make("C");
    system.push(a);
    system.push_popup(b);
    system.update();
    // With this set A also gets "leave" when it is covered. B keeps the default and is only
    // deactivated.
    a->set_leave_on_deactivate(true);
    take();
    system.push(c);
    // Running the requests alone keeps update entries out of the log.
    system.run_requests();
    EXPECT_EQ(take(), (Log{"B.input_disabled", "B.deactivated", "A.leave", "A.deactivated", "C.pushed", "C.enter",
                           "C.activated", "C.input_enabled"}));
    c->close();
    system.run_requests();
    // A enters again because it had left; B had not, so it is just activated. The input goes to B
    // alone, the top one.
    EXPECT_EQ(take(), (Log{"C.input_disabled", "C.deactivated", "C.popped", "A.enter", "B.activated", "A.activated",
                           "B.input_enabled"}));
}

TEST_F(Stack, RequestsOfPushHooksRunInTheSameRunAfterTheirBatch)
{
    auto c = make("C"), d = make("D");
    // The action holds D by value, so D lives until the request is queued. C's hook runs while the
    // requests are being worked off.
    c->pushed_action = [this, d] { system.push_popup(d); };
    system.push(c);
    system.run_requests();
    // The batch that pushed C skips its refresh; D's batch refreshes both.
    EXPECT_EQ(take(),
              (Log{"C.pushed", "D.pushed", "D.enter", "C.enter", "D.activated", "C.activated", "D.input_enabled"}));
}

TEST_F(Stack, ClearPopsFromTheTopAndAsksOncePerScreen)
{
    system.push(make("A"));
    system.push_popup(make("B"));
    system.update();
    take();
    // The pushes and updates above are left out of the count, so the 2 below belongs to clear.
    system.pop_requests = 0;
    system.clear();
    system.run_requests();
    EXPECT_EQ(system.pop_requests, 2);
    EXPECT_TRUE(system.is_empty());
    // No refresh runs between the two pops: A never gets the input back.
    EXPECT_EQ(take(), (Log{"B.input_disabled", "B.deactivated", "B.popped", "A.deactivated", "A.popped"}));
}

TEST_F(Stack, ARequestQueuedInAnUpdateRunsBeforeTheScreensAboveUpdate)
{
    auto a = make("A"), b = make("B");
    system.push(a);
    system.push_popup(b);
    system.update();
    take();
    // A closes the popup above it: B is popped without being updated in this frame.
    a->update_action = [this] { system.pop_top(); };
    system.update();
    // Left in place, the action would also pop B when it is pushed again below.
    a->update_action = nullptr;
    EXPECT_EQ(take(), (Log{"A.update", "B.input_disabled", "B.deactivated", "B.popped", "A.input_enabled"}));

    // The top screen that closes itself in its update is gone at once.
    system.push_popup(b);
    system.update();
    take();
    // A raw pointer is captured: a shared one stored in B's own function would make B own itself
    // and never be freed.
    b->update_action = [screen = b.get()] { screen->close(); };
    system.update();
    EXPECT_EQ(take(),
              (Log{"A.update", "B.update", "B.input_disabled", "B.deactivated", "B.popped", "A.input_enabled"}));
}

TEST_F(Stack, PopTopNowLeavesTheOtherRequestsQueued)
{
    auto a = make("A"), b = make("B");
    system.push(a);
    system.push_popup(b);
    system.update();
    system.push(make("C"));
    // B goes at once while the queued push of C stays behind, so A is on top although a request is
    // waiting.
    system.pop_top_now();
    EXPECT_EQ(system.top(), a);
    EXPECT_TRUE(system.has_pending_requests());
}

TEST(StackLifetime, ResetAndDestructionLeaveNoScreenOnADeadSystem)
{
    Log log;
    auto a = std::make_shared<Noted>("A", log), queued = std::make_shared<Noted>("Q", log);
    {
        ScreenSystem system;
        system.push(a);
        system.update();
        system.reset();
        EXPECT_TRUE(system.is_empty());
        EXPECT_FALSE(a->is_attached());
        a->close(); // nothing to queue on
        EXPECT_FALSE(system.has_pending_requests());
        // This push is never run, so Q is attached but not on the stack. The destructor has to
        // detach it as well.
        system.push(queued);
    }
    EXPECT_FALSE(queued->is_attached());
    queued->close();
    // Neither reset nor the destructor calls leave, deactivate or pop hooks, and Q, which was
    // never run, leaves no entry at all.
    EXPECT_EQ(log, (Log{"A.pushed", "A.enter", "A.activated", "A.input_enabled", "A.update"}));
}

} // namespace
