/*
 * Checks in one scene that an overlay with an object's input mask takes its place, angle and level
 * from the object, or from the object's renderable while that is in the hand. The overlay picks up
 * changes in update, so each step changes the object, updates, then reads.
 */
#include "game/engine/objects/MaterialObjectInputMaskRenderable.h"
#include "game/engine/objects/ObjectInHandSceneObject.h"
#include "game/engine/objects/SceneObjectRenderableInterface.h"

#include "support/engine/objects/ObjectsHarness.h"

#include <gtest/gtest.h>

using namespace objectstest;

TEST(InputMaskOverlay, FollowsTheObjectOrTheHandAndDiesWithIt)
{
    Harness h("<root><scenes><s1><objects><key position=\"100; 50\" input_offset=\"30; 5\" angle=\"0.5\"/>"
              "<bare/></objects></s1></scenes></root>");
    h.scene->resources->images["key"] = opaque_image(40, 40);
    h.scene->resources->images["inputs/key_input"] = opaque_image(10, 10);
    h.scene->resources->images["bare"] = opaque_image(4, 4);
    auto key = std::make_shared<ObjectInHandSceneObject>("key", 7);
    auto bare = std::make_shared<MaterialSceneObject>("bare", 1);
    h.add_and_start(key);
    h.add_and_start(bare);

    MaterialObjectInputMaskRenderable overlay(key);
    ASSERT_NE(overlay.mask().image(), nullptr);
    overlay.update(0.01f);
    EXPECT_EQ(overlay.deep_level(), key->renderable()->deep_level() + 1);
    EXPECT_NEAR(overlay.mask().alpha(), 0.5f, 1.0f / 255);
    // The object's position plus its input_offset: 100 + 30 = 130 and 50 + 5 = 55.
    EXPECT_FLOAT_EQ(overlay.x(), 130.0f);
    EXPECT_FLOAT_EQ(overlay.y(), 55.0f);
    EXPECT_FLOAT_EQ(overlay.mask().angle(), key->angle());

    // In the hand: the renderable's level and place.
    key->take_into_hand();
    key->renderable()->set_position(math::Point2<int>(300, 200));
    key->renderable()->set_deep_level(0x7FFFFFFF);
    overlay.update(0.01f);
    // This is the largest 32-bit signed value, so the scene's "one level above" would overflow; in
    // the hand the level is taken unchanged.
    EXPECT_EQ(overlay.deep_level(), 0x7FFFFFFF);
    EXPECT_FLOAT_EQ(overlay.x(), 330.0f);
    EXPECT_FLOAT_EQ(overlay.y(), 205.0f);
    key->release_from_hand();

    // Hidden it keeps following.
    key->hide();
    key->set_position(math::Point2<int>(10, 10));
    overlay.update(0.01f);
    EXPECT_FLOAT_EQ(overlay.x(), 40.0f);

    // Without a mask nothing is drawn.
    MaterialObjectInputMaskRenderable none(bare);
    EXPECT_EQ(none.mask().image(), nullptr);

    // Its object gone, it dies at the next update.
    h.scene->remove_object(key.get());
    // The test's own pointer has to go too, or it would keep the object alive after its removal
    // from the scene.
    key.reset();
    EXPECT_FALSE(overlay.is_dead());
    overlay.update(0.01f);
    EXPECT_TRUE(overlay.is_dead());
}
