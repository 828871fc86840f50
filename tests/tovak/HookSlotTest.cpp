/*
 * Checks that a slot starts empty, that set hands back the value it replaces, and that calling the
 * slot gives the current one. That returned value is what lets a scoped replacement put the
 * earlier hook back.
 */
#include "tovak/HookSlot.h"

#include "support/GlobalGuard.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using Hook = std::function<std::string(int)>;

constinit tovak::HookSlot<Hook> hook;
Hook set_hook(Hook h) { return hook.set(std::move(h)); }

struct Pair {
    std::function<int()> first, second;
};

} // namespace

TEST(HookSlot, EmptyUntilSetAndReplacedForAScope)
{
    EXPECT_FALSE(hook());
    set_hook([](int n) { return "outer " + std::to_string(n); });
    {
        // At the end of the scope the earlier hook goes back through set_hook, so "outer" answers
        // again.
        testsupport::Replaced<Hook> inner(set_hook, [](int n) { return "inner " + std::to_string(n); });
        EXPECT_EQ(hook()(1), "inner 1");
    }
    EXPECT_EQ(hook()(2), "outer 2");
    const Hook previous = set_hook({});
    EXPECT_EQ(previous(3), "outer 3");
    EXPECT_FALSE(hook());
}

TEST(HookSlot, HoldsSetsOfHooksAndMoveOnlyValues)
{
    tovak::HookSlot<Pair> pair;
    EXPECT_FALSE(pair().first || pair().second);
    pair.set({[] { return 1; }, {}});
    EXPECT_EQ(pair().first(), 1);
    EXPECT_FALSE(pair().second);

    tovak::HookSlot<std::unique_ptr<int>> owned;
    EXPECT_EQ(owned(), nullptr);
    EXPECT_EQ(owned.set(std::make_unique<int>(4)), nullptr);
    // Ownership moves out with the old value, leaving the slot null.
    const std::unique_ptr<int> back = owned.set(nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(*back, 4);
    EXPECT_EQ(owned(), nullptr);
}
