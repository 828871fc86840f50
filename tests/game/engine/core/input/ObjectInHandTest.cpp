// The scene object carried by the pointer: taking it by a press and a drag or a click, the grab
// offset, the top of the visible area, a refused use and the drops.
#include "tests/support/engine/input/InputTestObjects.h"

#include "game/engine/objects/ObjectInHandSceneObject.h"
#include "game/logic/LuaGameWrapper.h"

#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/render/ImageRenderable.h"
#include "media/ExtendedMemoryImage.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace inputtest;

// Drives the scene input handler through the life of one carried object: it is taken by a direct
// call, a drag or a click, follows the pointer at a grab offset, and leaves the hand by a drop, an
// accepted use or its removal from the scene. The vase counts what the handler asks of it and
// answers a use as the test sets it. With a picture it also shows the contour and the flight back.
// In touch input the pan and zoom is held and released along the way, which the tests read from a
// game object.
struct Carried : Box<kr::ObjectInHandSceneObject> {
    Carried() : Box("vase", 5, 100, 100, 141, 131)
    {
        // The same box as the constructor's edges: 141 - 100 = 41 wide and 131 - 100 = 31 high.
        // The grab offsets and drop positions below follow from it.
        set_position(Point{100, 100});
        set_dimensions({41, 31});
        set_state("on_shelf");
    }
    // The comma counts the call first and then returns the answer, so a refused use is counted
    // too.
    bool use_on_objects() override { return ++uses, use_answer; }
    void take_into_hand() override { ++begins; }
    int uses = 0, begins = 0;
    bool use_answer = false;
};

struct TouchInput {
    // The mode outlives a test, so the destructor switches it off even when an ASSERT returns
    // early. Declared before the Bench, it is destroyed after it.
    TouchInput() { kr::set_touch_mode(true); }
    ~TouchInput() { kr::set_touch_mode(false); }
};

TEST(ObjectInHand, ADragTakesItAndItHangsAboveTheFingerInTouchInput)
{
    TouchInput touch;
    Bench bench;
    auto vase = std::make_shared<Carried>();
    bench.scene->add_object(vase);
    auto& h = bench.handler();
    h.set_cursor_position({20, 15}, false);
    h.take_object_into_hand(vase, true);
    // The 96 is more than the vase's height of 31, so the whole object lies above the finger
    // instead of being hidden by it.
    EXPECT_EQ(h.grab_offset(), Point(21, 96));
    EXPECT_EQ(vase->state_name().str(), "in_hand");
    EXPECT_EQ(vase->begins, 1);
    EXPECT_FALSE(h.hands_empty());
}

TEST(ObjectInHand, CarriedUpwardsItStopsAtTheTopAndARefusedUseKeepsIt)
{
    Bench bench;
    auto vase = std::make_shared<Carried>();
    bench.scene->add_object(vase);
    auto& h = bench.handler();
    bench.press_at({110, 110});
    h.set_cursor_position({140, 140}, false); // more than 20 pixels: taken, following
    ASSERT_EQ(h.object_in_hand(), vase);
    EXPECT_TRUE(h.object_follows_pointer());
    // Half of 41 by 31, truncated. The position is the pointer less this offset: (140, 140) - (20,
    // 15) = (120, 125).
    EXPECT_EQ(h.grab_offset(), Point(20, 15));
    EXPECT_EQ(vase->position(), Point(120, 125));
    // 5 - 15 would put the top at -10; y is held at 0 while x still follows the pointer.
    h.set_cursor_position({140, 5}, false);
    EXPECT_EQ(vase->position(), Point(120, 0));

    h.set_cursor_position({60, 60}, false);
    // A release with an object in hand tries to use it. The refusal leaves it carried where the
    // pointer is, at (60, 60) - (20, 15).
    h.mouse_up(false);
    EXPECT_EQ(vase->uses, 1);
    EXPECT_EQ(h.object_in_hand(), vase); // the use answered false
    EXPECT_EQ(vase->position(), Point(40, 45));
}

TEST(ObjectInHand, DropsReturnTheEarlierStateAndFlyBackOnlyWhenAsked)
{
    for (bool fly : {false, true}) {
        Bench bench;
        auto vase = std::make_shared<Carried>();
        bench.scene->add_object(vase);
        auto& h = bench.handler();
        // Carried here the vase stands at (40, 45), away from its shelf at (100, 100), so the two
        // kinds of drop end at different places.
        h.set_cursor_position({60, 60}, false);
        h.take_object_into_hand(vase, true);
        h.drop_object_in_hand(fly);
        EXPECT_TRUE(h.hands_empty());
        EXPECT_EQ(vase->state_name().str(), "on_shelf");
        EXPECT_EQ(vase->position(), fly ? Point(100, 100) : Point(40, 45));
    }
}

TEST(ObjectInHand, AUseThatAnswersTrueDropsItAndAnObjectLeavingTheSceneEndsTheCarry)
{
    Bench bench;
    auto vase = std::make_shared<Carried>();
    vase->use_answer = true;
    bench.scene->add_object(vase);
    auto& h = bench.handler();
    h.set_cursor_position({60, 60}, false);
    h.take_object_into_hand(vase, true);
    EXPECT_TRUE(h.use_object_in_hand());
    EXPECT_TRUE(h.hands_empty());

    h.take_object_into_hand(vase, true);
    // The test still owns the vase, so the hand is not emptied by the object's destruction; the
    // check follows one update of the handler.
    bench.scene->remove_object(vase.get());
    h.update(0.1f);
    EXPECT_TRUE(h.hands_empty());
}

// A carried object with a picture, so that it can fly back and have a contour.
struct Pictured : Carried {
    Renderable create_renderable(const std::shared_ptr<kr::ObjectResources>&) override
    {
        auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
        image->Create(41, 31);
        return std::make_shared<kr::SceneObjectRenderable>(image, 0);
    }
};

TEST(ObjectInHand, InTouchInputItHasAContourFreezesThePanZoomAndFliesBackWithInputLocked)
{
    TouchInput touch;
    Bench bench;
    auto pan = std::make_shared<kr::BaseTouchModeGameObject>();
    bench.game->add_game_object(pan);
    std::vector<std::pair<int, int>> announced;
    // Records the set and layer of each announced picture, in order, so that back() is the latest
    // one.
    bench.connections.add(tovak::popcap_game::ids::add_renderable, [&](const logic::BaseAction& a) {
        const auto& r = static_cast<const kr::RenderableAction&>(a);
        announced.emplace_back(r.render_set, r.layer);
    });
    auto vase = std::make_shared<Pictured>();
    bench.scene->add_object(vase);
    // The picture has to exist before the vase is taken, since the contour and the flight are
    // checked against it.
    vase->on_start();
    ASSERT_TRUE(vase->renderable());
    announced.clear(); // the object's own pictures
    auto& h = bench.handler();
    h.set_cursor_position({60, 60}, false);

    h.take_object_into_hand(vase, true);
    ASSERT_TRUE(h.object_contour_renderable());
    // Carried, the object is drawn in front of everything and its contour just below it.
    EXPECT_EQ(vase->renderable()->deep_level(), INT32_MAX);
    EXPECT_EQ(h.object_contour_renderable()->deep_level(), INT32_MAX - 1);
    // A carried object shown larger (as a script may show it) has its contour scaled alike, and
    // comes back at its own scale.
    vase->renderable()->set_scale(1.5f, 2.0f);
    // The contour is compared after a pointer move that follows the change of scale.
    h.set_cursor_position({70, 60}, false);
    EXPECT_FLOAT_EQ(h.object_contour_renderable()->scale_x(), 1.5f);
    EXPECT_FLOAT_EQ(h.object_contour_renderable()->scale_y(), 2.0f);
    EXPECT_FALSE(pan->pan_zoom().enabled);
    EXPECT_FLOAT_EQ(pan->pan_zoom().value, 200);
    ASSERT_FALSE(announced.empty());
    EXPECT_EQ(announced.back(), (std::pair<int, int>{1, 0})) << "the contour, below the object";

    // The object itself is back at (100, 100) with its own depth and scale at once; what flies is
    // a separate renderable held by the handler.
    h.drop_object_in_hand(true);
    EXPECT_FALSE(h.object_contour_renderable());
    ASSERT_TRUE(h.object_fly_back_renderable());
    EXPECT_EQ(h.object_fly_back_renderable()->deep_level(), INT32_MAX) << "it flies back in front";
    EXPECT_EQ(vase->renderable()->deep_level(), vase->deep_level()) << "and lands among the others";
    EXPECT_FLOAT_EQ(vase->renderable()->scale_x(), 1.0f);
    EXPECT_FLOAT_EQ(vase->renderable()->scale_y(), 1.0f);
    EXPECT_EQ(announced.back(), (std::pair<int, int>{2, 3}));
    EXPECT_TRUE(pan->pan_zoom().enabled);
    EXPECT_FLOAT_EQ(pan->pan_zoom().value, -1);
    EXPECT_FALSE(h.input_enabled()) << "locked while the object flies";
    EXPECT_EQ(vase->position(), Point(100, 100));

    // At most 10 steps of 0.25, or 2.5 seconds, so a flight that does not end cannot hang the
    // test.
    for (int i = 0; i < 10 && !h.object_fly_back_renderable()->is_dead(); ++i)
        h.object_fly_back_renderable()->update(0.25f);
    EXPECT_EQ(bench.sounds, (std::vector<std::string>{"object_in_hand_fly_back"}));
    // Makes sure the flight is dead whatever the loop reached. The handler lets go of it and
    // unlocks the input in its own update.
    h.object_fly_back_renderable()->kill();
    h.update(0.01f);
    EXPECT_FALSE(h.object_fly_back_renderable());
    EXPECT_TRUE(h.input_enabled());
}

TEST(ObjectInHand, APressOnACarryableObjectFreezesThePanZoomAndTheEmptiedHandReleasesIt)
{
    TouchInput touch;
    Bench bench;
    auto pan = std::make_shared<kr::BaseTouchModeGameObject>();
    bench.game->add_game_object(pan);
    auto vase = std::make_shared<Carried>();
    bench.scene->add_object(vase);
    // The press alone freezes the pan and zoom, before anything is in hand.
    bench.press_at({110, 110});
    EXPECT_FALSE(pan->pan_zoom().enabled);
    EXPECT_FLOAT_EQ(pan->pan_zoom().value, 200);
    // Unlike the object taken as following in the test above, one taken in place leaves the pan
    // and zoom free while it is still in hand.
    bench.release_at({110, 110}); // taken in place, not following in touch input
    ASSERT_EQ(bench.handler().object_in_hand(), vase);
    EXPECT_TRUE(pan->pan_zoom().enabled);
    EXPECT_FLOAT_EQ(pan->pan_zoom().value, -1);
    bench.handler().end_object_in_hand();
    EXPECT_TRUE(pan->pan_zoom().enabled);
}

} // namespace
