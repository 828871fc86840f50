#include "game/logic/Actions.h"
#include "game/logic/Constants.h"

#include <gtest/gtest.h>

#include <string>

namespace action_ids_other_file {
tovak::popcap_game::logic::ActionId attach_control();
tovak::popcap_game::logic::ActionId survey_screen_pushing();
} // namespace action_ids_other_file

using namespace tovak::popcap_game;

// Each file holds its own copy of an id; equal names give equal ids, so a handler connected with one
// file's copy receives the actions raised with the other's.
TEST(ActionIds, CopiesOfTwoFilesMeet)
{
    EXPECT_EQ(ids::attach_control, action_ids_other_file::attach_control());
    EXPECT_EQ(ids::survey_screen_pushing, action_ids_other_file::survey_screen_pushing());
    EXPECT_NE(ids::app_lost_focus, ids::app_got_focus);
    logic::ActionDispatcher bus;
    std::string log;
    bus.connect(ids::attach_control, [&](const logic::BaseAction&) { log += "attach "; });
    bus.connect(ids::app_got_focus, [&](const logic::BaseAction&) { log += "focus "; });
    bus.dispatch(logic::BaseAction(action_ids_other_file::attach_control()));
    bus.dispatch(logic::BaseAction(logic::ActionId("app_got_focus")));
    EXPECT_EQ(log, "attach focus ");
}
