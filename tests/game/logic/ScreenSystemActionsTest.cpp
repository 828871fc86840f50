/*
 * Sends events through a real ActionDispatcher and checks which virtual hooks ScreenSystemActions
 * calls in answer. Screens overrides those hooks to record pointers, asked names and call counts.
 * Each test connects it to a bus, dispatches, then compares the records.
 */
#include "game/logic/ScreenSystemActions.h"

#include "game/logic/Constants.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tovak::popcap_game;
using Pointer = logic::ScreenSystemActions::Pointer;

namespace {

struct Screens : logic::ScreenSystemActions {
    bool custom_pointer(const std::string& name) override
    {
        asked.push_back(name);
        return name == "magnifier";
    }
    void apply_pointer(Pointer p) override { applied.push_back(p); }
    void pause_sounds() override { ++paused; }
    void resume_sounds() override { ++resumed; }
    std::vector<std::string> asked;
    std::vector<Pointer> applied;
    int paused = 0, resumed = 0;
};

} // namespace

TEST(ScreenSystemActions, PointerChoiceIsExact)
{
    logic::ActionDispatcher bus;
    Screens screens;
    screens.connect(&bus);
    for (const char* name : {"normal", "none", "hand", "Hand", "magnifier"})
        bus.dispatch(SetCursorEvent(name));
    // Matching is case-sensitive: "Hand" is asked for as a custom pointer, refused, and still ends
    // as Pointer::hand.
    EXPECT_EQ(screens.applied,
              (std::vector<Pointer>{Pointer::arrow, Pointer::none, Pointer::hand, Pointer::hand, Pointer::custom}));
    // Only the names that are none of the three reach the custom pointers.
    EXPECT_EQ(screens.asked, (std::vector<std::string>{"Hand", "magnifier"}));
}

TEST(ScreenSystemActions, PausesAreCounted)
{
    logic::ActionDispatcher bus;
    Screens screens;
    screens.connect(&bus);
    bus.dispatch(logic::BaseAction(ids::pause));
    bus.dispatch(logic::BaseAction(ids::pause));
    bus.dispatch(logic::BaseAction(ids::resume));
    // Two pauses pause the sounds once. The first resume lowers the count from 2 to 1, so only the
    // second resumes them.
    EXPECT_EQ(screens.paused, 1);
    EXPECT_EQ(screens.resumed, 0);
    bus.dispatch(logic::BaseAction(ids::resume));
    EXPECT_EQ(screens.resumed, 1);
    EXPECT_EQ(screens.pause_count(), 0);
    // Disconnected, the next pause must not arrive; otherwise paused would become 2.
    screens.connect(nullptr);
    bus.dispatch(logic::BaseAction(ids::pause));
    EXPECT_EQ(screens.paused, 1);
}
