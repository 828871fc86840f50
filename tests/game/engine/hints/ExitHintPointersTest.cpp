// The pointer a hint shows at a scene exit.
#include "game/engine/hints/ExitHintPointers.h"
#include "game/engine/base/data/Screen.h"
#include "game/engine/hints/HintRenderables.h"

#include "animation/Model.h"
#include "support/engine/objects/ObjectsHarness.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace objectstest;

// The id ends in the third argument of "text(...)", with the spaces around it cut off. Two
// arguments leave the ending empty, while a single argument, a missing bracket or a plain word
// puts the whole text there.
TEST(ExitHintPointers, AnimationIdsFromTheHintTextOrTheScreenSide)
{
    const struct {
        const char* text;
        const char* id;
    } texts[] = {
        {"text(exit, door, left)", "game/exit_hint_left"},
        {"text( exit ,door ,  up_stairs )", "game/exit_hint_up_stairs"},
        {"text(exit, door)", "game/exit_hint_"},
        {"text(exit)", "game/exit_hint_text(exit)"},
        {"door", "game/exit_hint_door"},
        {"text(exit, door", "game/exit_hint_text(exit, door"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(exit_hint_animation_id(t.text), t.id) << t.text;

    // Without a usable text the place on the screen decides. Low points give "bottom" whatever
    // their x; above that the left and right parts have a "_top" form near the upper edge, and the
    // middle gives "top" even at half height.
    const struct {
        float x, y;
        const char* side;
    } points[] = {{100, 100, "left_top"},   {100, 400, "left"},   {640, 100, "top"},    {640, 400, "top"},
                  {1200, 100, "right_top"}, {1200, 400, "right"}, {100, 600, "bottom"}, {1200, 700, "bottom"}};
    for (const auto& p : points)
        EXPECT_EQ(exit_hint_direction_id(p.x, p.y, 1280, 768), std::string("game/exit_hint_") + p.side)
            << p.x << ", " << p.y;
}

TEST(ExitHintPointers, TheTextsAnimationFirstThenTheSidesThenTheGenericPointer)
{
    Harness h("<root/>", "s1",
              "<root><gui><interface><hint><indicator hint_start_pos=\"10; 20\"/></hint></interface>"
              "</gui></root>");
    auto animation = std::make_shared<tovak::popcap::a3d::Animation>();
    std::vector<std::string> asked;
    std::set<std::string> known;
    // Each id asked for is noted before the answer, so the tests see the order of the lookups as
    // well as their result.
    const HintAnimations animations = [&](const std::string& id) {
        asked.push_back(id);
        return known.count(id) ? animation : nullptr;
    };

    // At (640, 100) the side's animation "top" is available too, but the text's own "left" is
    // found first, and the search ends there with a single id asked.
    known = {"game/exit_hint_left", "game/exit_hint_top"};
    auto by_text = std::dynamic_pointer_cast<Animation3DHintRenderable>(
        make_exit_hint_pointer(animations, {640, 100}, "text(exit, door, left)", nullptr));
    ASSERT_TRUE(by_text);
    EXPECT_EQ(by_text->animation(), animation);
    EXPECT_EQ(by_text->target_position(), tovak::math::Point2<int>(640, 100));
    EXPECT_EQ(asked, std::vector<std::string>{"game/exit_hint_left"});

    ScreenMetrics screen;
    screen.initial_width = 1280;
    screen.initial_height = 768;
    // The side is worked out from these metrics. The override points to a local object, so it is
    // withdrawn as soon as the check is done.
    set_screen_metrics_override(&screen);
    known = {"game/exit_hint_top"};
    EXPECT_TRUE(std::dynamic_pointer_cast<Animation3DHintRenderable>(
        make_exit_hint_pointer(animations, {640, 100}, "text(exit, door, left)", nullptr)));

    set_screen_metrics_override(nullptr);
    // With no animation known for the text or the side, the generic pointer is made. It starts at
    // the configured "10; 20", and its target is rounded to the nearest pixel: 100.6 becomes 101,
    // where cutting off would give 100.
    known.clear();
    auto generic = std::dynamic_pointer_cast<Ferrowick3HintRenderable>(
        make_exit_hint_pointer(animations, {640.4f, 100.6f}, "door", nullptr));
    ASSERT_TRUE(generic);
    EXPECT_EQ(generic->start_position(), tovak::math::Point2<float>(10, 20));
    EXPECT_EQ(generic->target_position(), tovak::math::Point2<int>(640, 101));
    EXPECT_FALSE(generic->has_pointer());
}

TEST(ExitHintPointers, TheGenericPointerStartsAtTheDefaultPoint)
{
    // This harness is given no hint_start_pos, so the built-in starting point is used.
    Harness h;
    auto pointer = std::dynamic_pointer_cast<Ferrowick3HintRenderable>(make_default_hint_pointer(*h.game, {1, 2}));
    ASSERT_TRUE(pointer);
    EXPECT_EQ(pointer->start_position(), tovak::math::Point2<float>(980, 713));
}
