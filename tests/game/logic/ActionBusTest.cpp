/*
 * Drives the action dispatcher with small handlers that append to a log, so each expected string
 * shows which handlers ran and in what order. The dispatcher gives every connection an id and
 * walks the handlers of an action's id in the order they were connected, on the caller's stack.
 * The later tests cover what is built on it: registrators and event connections that undo their
 * work when destroyed, and the window announcement on the current session's bus. The last two
 * tests, on name providers and reentry guards, use no dispatcher.
 */
#include "game/logic/ActionNameProviders.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/logic/ReentryGuard.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <stdexcept>
#include <string>

using namespace tovak::popcap_game::logic;

namespace {

// Each test gets a new dispatcher, so connection ids start at 0. The handlers write to the
// fixture's log through their captures.
struct ActionBus : ::testing::Test {
    ActionDispatcher bus;
    ActionId x{"x"};
    std::string log;
    void fire() { bus.dispatch(BaseAction(x)); }
};

} // namespace

TEST_F(ActionBus, SelfDisconnectKeepsTheWalkAndIdsGrow)
{
    // Declared before the connection because the handler reads it by reference. By the time it
    // runs, connect has returned and the id is in place.
    int h1 = -1;
    h1 = bus.connect(x, [&](const BaseAction&) {
        log += "h1 ";
        bus.disconnect(h1);
    });
    const int h2 = bus.connect(x, [&](const BaseAction&) { log += "h2 "; });
    const int h3 = bus.connect(x, [&](const BaseAction&) { log += "h3 "; });
    EXPECT_EQ(h1, 0);
    EXPECT_EQ(h2, 1);
    EXPECT_EQ(h3, 2);
    fire();
    // The handler that removes itself during the walk does not make the walk skip its neighbour.
    // From the second dispatch on it is gone.
    EXPECT_EQ(log, "h1 h2 h3 ");
    log.clear();
    fire();
    EXPECT_EQ(log, "h2 h3 ");
    // The freed id 0 is not given out again: with two handlers left, the next id is still 3. An
    // old id therefore cannot name a newer connection of the same dispatcher.
    EXPECT_EQ(bus.connect(x, [](const BaseAction&) {}), 3);
}

TEST_F(ActionBus, ChangesDuringDispatch)
{
    int later = -1;
    bus.connect(x, [&](const BaseAction&) {
        log += "a ";
        bus.disconnect(later);
        bus.connect(x, [&](const BaseAction&) { log += "new "; });
    });
    later = bus.connect(x, [&](const BaseAction&) { log += "later "; });
    fire();
    // Both changes take effect within the running walk. The handler removed before its turn is not
    // called, and the one added during the walk is called at its end.
    EXPECT_EQ(log, "a new ");
}

TEST_F(ActionBus, RegistratorDisconnectsLastFirst)
{
    ActionId y("y");
    {
        PacketActionRegistrator reg(&bus);
        reg.add(x, [&](const BaseAction&) { log += "1"; });
        reg.add(x, [&](const BaseAction&) { log += "2"; });
        reg.add(y, [&](const BaseAction&) { log += "3"; });
        // The ids run on across different action ids: the handler of y gets 2, not 0.
        EXPECT_EQ(reg.connections(), (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(bus.handler_count(x), 2u);
    }
    // Removing the last handler of an action removes its entry too, and dispatching an action
    // without an entry does nothing.
    EXPECT_FALSE(bus.has_entry(x));
    EXPECT_FALSE(bus.has_entry(y));
    fire();
    EXPECT_EQ(log, "");
}

// A registrator that outlives its dispatcher (an object kept past its session's end) leaves alone
// whatever dispatcher comes next, here one made in the same place with the same connection ids.
TEST(ActionBusLifetime, ARegistratorThatOutlivesItsDispatcherDisconnectsNothing)
{
    // Raw storage lets the second dispatcher take the very address of the first, so comparing
    // pointers could not tell them apart. An array of bytes runs no destructor, hence the explicit
    // calls.
    alignas(ActionDispatcher) unsigned char place[sizeof(ActionDispatcher)];
    auto* first = new (place) ActionDispatcher;
    const ActionId x("x");
    auto reg = std::make_unique<PacketActionRegistrator>(first);
    reg->add(x, [](const BaseAction&) {});
    first->~ActionDispatcher();

    auto* next = new (place) ActionDispatcher;
    int calls = 0;
    EXPECT_EQ(next->connect(x, [&](const BaseAction&) { ++calls; }), 0); // the id the registrator holds
    reg->add(x, [&](const BaseAction&) { calls += 100; });               // connects nothing now
    // Released before the dispatch, so that a wrong disconnect would show. The count would be 0 if
    // id 0 had been removed from the new dispatcher, and the 100 would appear if the add above had
    // connected.
    reg.reset();
    next->dispatch(BaseAction(x));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(next->handler_count(x), 1u);
    next->~ActionDispatcher();
}

TEST_F(ActionBus, HandlerExceptionReachesTheCaller)
{
    bus.connect(x, [&](const BaseAction&) { throw std::runtime_error("first"); });
    bus.connect(x, [&](const BaseAction&) { log += "second"; });
    // The exception ends the walk, so the second handler does not run and the log stays empty.
    EXPECT_THROW(fire(), std::runtime_error);
    EXPECT_EQ(log, "");
    // The bus stays usable after the unwinding.
    bus.dispatch(BaseAction(ActionId("nobody")));
}

TEST_F(ActionBus, NestedDispatchRunsAtOnce)
{
    ActionId inner("inner");
    bus.connect(inner, [&](const BaseAction&) { log += "inner "; });
    bus.connect(x, [&](const BaseAction&) {
        log += "outer ";
        bus.dispatch(BaseAction(inner));
    });
    bus.connect(x, [&](const BaseAction&) { log += "after "; });
    fire();
    // The inner action is finished before the outer handler returns. A queue would give "outer
    // after inner " instead.
    EXPECT_EQ(log, "outer inner after ");
}

TEST_F(ActionBus, EmptyHandlerRaisesBadCall)
{
    // Connecting an empty handler is accepted; the error comes only when the action is dispatched.
    bus.connect(x, ActionHandler());
    EXPECT_THROW(fire(), std::bad_function_call);
}

namespace {
struct Sprite : tovak::popcap_game::BaseRenderable {
    int kills = 0;
    void on_kill() override { ++kills; }
    void draw(Sexy::Graphics&) override {}
};
} // namespace

TEST_F(ActionBus, EventConnectionsFireAndKill)
{
    int layer = -1, order = -1, fired = 0;
    // Connected before the set is filled, because each connect below announces its renderable at
    // once with this action. The cast relies on actions of this id being RenderableAction objects.
    bus.connect(actions::add_renderable(), [&](const BaseAction& a) {
        const auto& add = static_cast<const tovak::popcap_game::kr_engine::RenderableAction&>(a);
        layer = add.render_set;
        order = add.layer;
        ++fired;
    });
    auto a = std::make_shared<Sprite>();
    auto b = std::make_shared<Sprite>();
    {
        tovak::popcap_game::kr_engine::EventConnections set(&bus);
        set.connect(a, 3, 7, "g1");
        set.connect(b, 1, 1, "g2");
        EXPECT_EQ(fired, 2);
        EXPECT_EQ(layer, 1);
        a->kill();
        set.remove_expired();
        // The group goes away with its only renderable, once that one is dead and the expired ones
        // are removed.
        EXPECT_EQ(set.groups().count("g1"), 0u);
        tovak::popcap_game::kr_engine::EventConnections::Renderables list;
        set.renderables(list);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0], b);
    }
    // The set kills what it still holds when it is destroyed. The first sprite had already left
    // it, so its count stays at 1.
    EXPECT_EQ(a->kills, 1);
    EXPECT_EQ(b->kills, 1);
    EXPECT_TRUE(b->is_dead());
    (void)order;
}

// The application's new window is told on the running session's bus, once per window; with no
// session nothing is told.
TEST(AppWindow, AnnouncedOnlyWhileASessionRuns)
{
    testsupport::TempDir dir;
    tovak::popcap_game::kr_engine::KestrelRoadGameSession session(dir.path());
    int heard = 0;
    session.actions_dispatcher().connect(ActionId("make_app_window"), [&](const BaseAction&) { ++heard; });
    set_current_game_session(nullptr);
    announce_app_window();
    EXPECT_EQ(heard, 0);
    set_current_game_session(&session);
    announce_app_window();
    // Cleared before the local session is destroyed, so the global pointer does not outlive it.
    set_current_game_session(nullptr);
    EXPECT_EQ(heard, 1);
}

TEST(ActionNameProviders, CalledInOrderOfRegistration)
{
    using namespace tovak::popcap_game::kr_engine;
    add_action_name_provider([](std::vector<std::string>& names) { names.push_back("first"); });
    add_action_name_provider([](std::vector<std::string>& names) { names.push_back("second"); });
    std::vector<std::string> names{"built_in"};
    provide_action_names(names);
    // Providers append to the list they are handed, so names already in it stay in front.
    EXPECT_EQ(names, (std::vector<std::string>{"built_in", "first", "second"}));
}

TEST(ReentryGuards, ANameIsTakenWhileAnyGuardOfItLives)
{
    using tovak::popcap_game::kr_engine::ReentryGuard;
    EXPECT_TRUE(ReentryGuard::is_free("scene_attaching_actions"));
    {
        ReentryGuard outer("scene_attaching_actions");
        {
            ReentryGuard inner("scene_attaching_actions");
            EXPECT_FALSE(ReentryGuard::is_free("scene_attaching_actions"));
        }
        // The end of the inner guard must not free the name while the outer one lives, so a plain
        // flag cleared by each guard would fail here.
        EXPECT_FALSE(ReentryGuard::is_free("scene_attaching_actions"));
        EXPECT_TRUE(ReentryGuard::is_free("other"));
    }
    EXPECT_TRUE(ReentryGuard::is_free("scene_attaching_actions"));
}
