#include "tovak/CachedCast.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Base {
    virtual ~Base() = default;
    int b = 1;
};
struct Side {
    virtual ~Side() = default;
    int s = 2;
};
struct Left : Base {
    int l = 3;
};
struct Right : Base {
    int r = 4;
};
// Two Base parts: the cast from either lands in its own branch.
struct Both : Left, Right {
    int both = 5;
};
struct Cross : Left, Side {
    int c = 6;
};
struct Other : Side, Base {
    int o = 7;
};

} // namespace

// Every cast answers what dynamic_cast answers, in an order that changes the type, the part of the
// object a pointer stands in, and the object between calls.
TEST(CachedCast, AnswersWhatDynamicCastAnswers)
{
    Left left;
    Right right;
    Both both, both2;
    Cross cross, cross2;
    Other other;
    Base plain;
    const std::vector<Base*> cases = {&left,
                                      &left,
                                      &cross,
                                      &cross2,
                                      static_cast<Left*>(&both),
                                      static_cast<Right*>(&both),
                                      static_cast<Right*>(&both2),
                                      static_cast<Left*>(&both2),
                                      &other,
                                      &plain,
                                      &right,
                                      &cross,
                                      &plain,
                                      nullptr,
                                      &other};
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < cases.size(); ++i) {
            Base* object = cases[i];
            EXPECT_EQ(tovak::cached_dynamic_cast<Left>(object), dynamic_cast<Left*>(object)) << i;
            EXPECT_EQ(tovak::cached_dynamic_cast<Right>(object), dynamic_cast<Right*>(object)) << i;
            EXPECT_EQ(tovak::cached_dynamic_cast<Side>(object), dynamic_cast<Side*>(object)) << i;
            EXPECT_EQ(tovak::cached_dynamic_cast<Both>(object), dynamic_cast<Both*>(object)) << i;
            const Base* constant = object;
            EXPECT_EQ(tovak::cached_dynamic_cast<const Cross>(constant), dynamic_cast<const Cross*>(constant)) << i;
        }
}

TEST(CachedCast, AWrongAnswerIsNeverReused)
{
    Cross cross;
    Left left;
    // The same pointer type, a different object at each call: the second is no Side.
    EXPECT_EQ(tovak::cached_dynamic_cast<Side>(static_cast<Base*>(&cross)), static_cast<Side*>(&cross));
    EXPECT_EQ(tovak::cached_dynamic_cast<Side>(static_cast<Base*>(&left)), nullptr);
    EXPECT_EQ(tovak::cached_dynamic_cast<Side>(static_cast<Base*>(&cross)), static_cast<Side*>(&cross));
    EXPECT_EQ(tovak::cached_dynamic_cast<Side>(static_cast<Base*>(&cross))->s, 2);
}
