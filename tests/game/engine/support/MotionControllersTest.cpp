// The circles panel's position controller and the control mover.
#include "game/engine/support/CirclesPositionController.h"
#include "game/engine/support/MoveControlController.h"

#include "animation/Model.h"
#include "support/engine/objects/ObjectsHarness.h"
#include "tovak/popcap/gui/Control.h"

#include <gtest/gtest.h>

using namespace objectstest;
using tovak::popcap_game::kr_engine::CirclesPositionController;
using tovak::popcap_game::kr_engine::MoveControlController;

namespace {

// An animation of length 1 (not looping) whose "position" node moves from (0, 0) to (10, 0).
std::shared_ptr<tovak::popcap::a3d::Animation> path_animation()
{
    auto animation = std::make_shared<tovak::popcap::a3d::Animation>();
    auto track = std::make_shared<tovak::g::LinearVectorTrack>();
    // Keys at times 0 and 1 with straight lines between them, so at time t the node is at x = 10 *
    // t.
    track->insert({0, 0, 0}, 0);
    track->insert({10, 0, 0}, 1);
    auto& node = animation->named_nodes["position"];
    node.set_position_track(track);
    node.set_mode(0); // held at the end rather than looped
    return animation;
}

} // namespace

TEST(CirclesPositionController, RunsForwardAndBackWithItsEndTests)
{
    CirclesPositionController c(path_animation(), 0, 0);
    // The times are for the whole path, whose length is 1. Forward takes 2 seconds, so a step of
    // 0.5 moves the time by 0.25; backward takes 0.5, so one such step covers it all.
    c.set_forward_time(2);
    c.set_backward_time(0.5f);
    c.step(1); // not opened: nothing
    EXPECT_EQ(c.time(), 0);
    c.open();
    // The fourth step lands exactly on the length and the state is still 1. It takes the fifth,
    // which would go past it, to hold the time at 1 and change the state to 3.
    for (float expected : {0.25f, 0.5f, 0.75f, 1.0f}) {
        c.step(0.5f);
        EXPECT_FLOAT_EQ(c.time(), expected);
        EXPECT_EQ(c.state(), 1); // the end test is "past the length"
    }
    c.step(0.5f);
    EXPECT_EQ(c.time(), 1);
    EXPECT_EQ(c.state(), 3);
    EXPECT_FLOAT_EQ(c.progress(), 1);
    c.close();
    // One step of 0.5 runs the full way back, to time 0 and state 0. A closed controller does not
    // count as finished, so it can be opened again.
    c.step(0.5f);
    EXPECT_EQ(c.time(), 0);
    EXPECT_EQ(c.state(), 0);
    EXPECT_FALSE(c.is_finished());
}

TEST(CirclesPositionController, ItemsFanOutAboutThePathsStart)
{
    // The last argument is the angle between neighbours, here a quarter turn. Item i follows the
    // same path turned by i times that angle about its starting point.
    CirclesPositionController c(path_animation(), 0, 1.5707964f);
    c.open();
    c.step(0.5f);
    EXPECT_NEAR(c.item_position(0).x(), 5, 1e-4);
    EXPECT_NEAR(c.item_position(0).y(), 0, 1e-4);
    // At half time the path is at (5, 0); turned by a quarter it is (0, 5).
    EXPECT_NEAR(c.item_position(1).x(), 0, 1e-4); // a quarter turn
    EXPECT_NEAR(c.item_position(1).y(), 5, 1e-4);
    // The end position does not depend on the current time: at half time item 2 already gives the
    // path's end (10, 0) turned by a half, so (-10, 0).
    EXPECT_NEAR(c.item_end_position(2).x(), -10, 1e-4);
    EXPECT_NEAR(c.item_end_position(2).y(), 0, 1e-3);
}

// The animations the project's tools write have no nodes: there the path is the object "position".
TEST(CirclesPositionController, WithoutANodeTheObjectOfThatTagIsThePath)
{
    auto animation = std::make_shared<tovak::popcap::a3d::Animation>();
    auto track = std::make_shared<tovak::g::LinearVectorTrack>();
    track->insert({0, 0, 0}, 0);
    track->insert({10, 0, 0}, 1);
    auto object = std::make_shared<tovak::popcap::a3d::Object>();
    object->tag = "position";
    object->transformation.set_position_track(track);
    object->transformation.set_mode(0);
    // No named node is set in this animation, so the controller has to find the path by the
    // object's tag. The expected places are those a node would give.
    animation->objects.push_back(object);
    CirclesPositionController c(animation, 0, 1.5707964f);
    c.open();
    c.step(1);
    EXPECT_NEAR(c.item_end_position(0).x(), 10, 1e-4);
    EXPECT_NEAR(c.item_end_position(0).y(), 0, 1e-4);
    EXPECT_NEAR(c.item_end_position(1).x(), 0, 1e-4);
    EXPECT_NEAR(c.item_end_position(1).y(), 10, 1e-4);
}

TEST(MoveControlController, ArrivesOnTheTargetAfterItsTravelTime)
{
    Harness h;
    auto control = std::make_shared<tovak::popcap::Control>();
    control->set_position({0, 0});
    MoveControlController move(control, {300, 0}, "root/viewer/move_controls");
    // The harness has no settings for this path, so the defaults apply: 300 pixels in 3 seconds is
    // a start speed of 100.
    EXPECT_FLOAT_EQ(move.travel_time(), 3); // no acceleration: distance over start speed
    // 59 steps of 0.05 make 2.95 seconds, just short of the 3 needed. The sixtieth must end
    // exactly on the target, whatever rounding the many small steps have gathered.
    for (int i = 0; i < 59; ++i)
        move.step(0.05f);
    EXPECT_FALSE(move.is_finished());
    EXPECT_LT(control->position().x(), 300);
    move.step(0.05f);
    EXPECT_TRUE(move.is_finished());
    EXPECT_EQ(control->position(), tovak::math::Point2<int>(300, 0));

    // The control already stands on the target, so the distance and the travel time are 0, and the
    // first step, however short, finishes the move.
    MoveControlController still(control, {300, 0}, "root/viewer/move_controls");
    EXPECT_EQ(still.travel_time(), 0);
    still.step(0.01f);
    EXPECT_TRUE(still.is_finished());
}

TEST(MoveControlController, AcceleratesWithItsSettingsAndLiveEditsStopWithIt)
{
    Harness h("<root/>", "s1", "<root><viewer><move_controls start_speed=\"0\" delta_speed=\"200\"/></viewer></root>");
    auto control = std::make_shared<tovak::popcap::Control>();
    // A second holder on the same settings path, used to change a value while the controller is
    // running.
    tovak::popcap::PopCapPropertyHolder editor("root/viewer/move_controls", true);
    {
        MoveControlController move(control, {0, 100}, "root/viewer/move_controls");
        EXPECT_EQ(move.start_speed(), 0);
        EXPECT_EQ(move.delta_speed(), 200);
        EXPECT_FLOAT_EQ(move.travel_time(), 1); // 100 = 200 / 2 * t²
        // The change reaches the live controller at once, so the steps below speed up by 50 a
        // second and not by the 200 it was built with.
        editor.get_property("delta_speed", "", {})->set_value("50");
        EXPECT_EQ(move.delta_speed(), 50);
        move.step(0.5f); // the speed before the step's change moves it: nothing yet
        EXPECT_EQ(control->position().y(), 0);
        move.step(0.5f);
        // The first step raised the speed from 0 to 50 * 0.5 = 25, so this one moves the control
        // 12.5 pixels, rounded to 13.
        EXPECT_EQ(control->position().y(), 13); // 25 px/s for 0.5 s
    }
    // The block above has destroyed the controller. This edit passes only if it stopped listening
    // to its settings as it went; otherwise the change would call into a dead object.
    editor.get_property("delta_speed", "", {})->set_value("70"); // the controller is gone
    SUCCEED();
}
