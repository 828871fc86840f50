/*
 * Checks the two renderables that draw a scene object, one from a picture with an optional shadow
 * and one from a 3-D animation. Both can be built on ready data or lazily from a name and a
 * loader. A lazy one loads on a query or an update and lets its data go in after_update while
 * hidden, so the tests run these calls in that order and ask is_loaded between them.
 */
#include "game/engine/objects/Animation3dSceneObjectRenderable.h"
#include "game/engine/objects/SceneObjectRenderable.h"

#include "support/engine/objects/ObjectsHarness.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace objectstest;

TEST(SceneObjectRenderable, HitTestFollowsScaleAndMissesWithoutIt)
{
    // At scale 2 a screen point maps back by halving: (120 - 100) / 2 = 10 hits the clear pixel,
    // (124 - 100) / 2 = 12 an opaque one.
    SceneObjectRenderable r(opaque_image(20, 20, {{10, 10}, {11, 10}}), 0);
    r.set_position(math::Point2<int>(100, 100));
    r.set_scale(2, 2);
    EXPECT_FALSE(r.hit_test(math::Point2<int>(120, 120))); // pixel (10, 10) is clear
    EXPECT_TRUE(r.hit_test(math::Point2<int>(124, 124)));
    r.set_scale(0, 1);
    for (int x : {100, 110, 130})
        EXPECT_FALSE(r.hit_test(math::Point2<int>(x, 105)));
}

TEST(SceneObjectRenderable, ShadowFollowsTheScaledOffset)
{
    SceneObjectRenderable r(opaque_image(4, 4), opaque_image(4, 4), nullptr, 0);
    r.set_shadow_offset({4, 6});
    r.set_scale(2, 2);
    // The offset (4, 6) doubles to (8, 12), so the shadow stands at (10 + 8, 10 + 12) = (18, 22).
    r.set_position(math::Point2<int>(10, 10));
    EXPECT_EQ(r.shadow_position(), math::Point2<float>(18, 22));
    r.set_position(math::Point2<int>(20, 20)); // stays scaled
    EXPECT_EQ(r.shadow_position(), math::Point2<float>(28, 32));
    r.set_color(Sexy::Color(10, 20, 30, 128));
    EXPECT_EQ(r.color().mRed, 10);
    EXPECT_NEAR(r.shadow_alpha(), 128 / 255.0f, 1e-6);
    r.set_alpha(1.5f);
    EXPECT_EQ(r.color().mAlpha, 255);
    r.set_draw_shadow(false);
    EXPECT_TRUE(r.has_shadow_image());
}

TEST(SceneObjectRenderable, ALazyRenderableDropsItsImagesWhileHidden)
{
    auto resources = std::make_shared<StubResources>();
    resources->images["key"] = opaque_image(8, 6);
    resources->images["shadows/key_shadow"] = opaque_image(8, 6);
    SceneObjectRenderable r("key", "shadows/key_shadow", nullptr, 0, std::make_shared<ObjectImageLoader>(resources));
    EXPECT_FALSE(r.is_loaded());
    EXPECT_EQ(r.dimensions(), math::Dimensions2<int>(8, 6));
    EXPECT_TRUE(r.has_shadow_image());
    r.after_update();
    EXPECT_TRUE(r.is_loaded()); // visible keeps them
    r.hide();
    r.after_update();
    EXPECT_FALSE(r.is_loaded());
    EXPECT_FALSE(r.has_shadow_image());
    EXPECT_TRUE(r.is_ready()); // a query loads again
    // The loader does not keep the resources alive; once their last owner lets go and the pictures
    // are dropped, no query can load them again.
    resources.reset();
    r.after_update();
    EXPECT_FALSE(r.is_ready()); // the resources are gone
}

TEST(SceneObjectRenderable, AutoDimensionsWriteTheImageSizeIntoTheNode)
{
    Harness h("<root><scenes><s1><objects><key dimensions=\"1; 1\"/></objects></s1></scenes></root>");
    h.scene->resources->images["key"] = opaque_image(8, 6);
    SceneObjectRenderable r("key", "", nullptr, 0, std::make_shared<ObjectImageLoader>(h.scene->resources));
    // The load that is_ready starts is what replaces 1; 1 in the node, so the target is set first.
    r.set_auto_dimensions_target("root/scenes/s1/objects/key", "s1");
    r.is_ready();
    EXPECT_EQ(h.attribute("root/scenes/s1/objects/key", "dimensions"), "8; 6");
}

TEST(Animation3dSceneObjectRenderable, ColourAlphaScaleAndBounds)
{
    Animation3dSceneObjectRenderable r(square_animation(2, true, 10, 10), 0);
    // The colour asked here has green 0, yet color() keeps 255: only the alpha follows the caller,
    // and 0.5 rounds from 127.5 up to 128.
    r.set_color(Sexy::Color(255, 0, 0, 255));
    r.set_alpha(0.5f);
    EXPECT_EQ(r.color().mRed, 255);
    EXPECT_EQ(r.color().mGreen, 255);
    EXPECT_EQ(r.color().mAlpha, 128);
    r.set_scale(-1, 2);
    EXPECT_EQ(r.scale_x(), 0.0f);
    r.set_scale(1, 1);
    r.set_position(math::Point2<float>(100.5f, 50.5f)); // the square's bounds lie at half pixels
    const auto b = r.bounds();
    EXPECT_FLOAT_EQ(b.right - b.left, 10);
    EXPECT_FLOAT_EQ(b.bottom - b.top, 10);
    EXPECT_NEAR(b.left, 100, 1);
    EXPECT_EQ(r.dimensions(), math::Dimensions2<int>(10, 10));
    const int right = static_cast<int>(b.right), bottom = static_cast<int>(b.bottom);
    // The edge must be a whole pixel, or the cast would cut it down to a point still inside and
    // the checks below would prove nothing.
    EXPECT_EQ(float(right), b.right);
    EXPECT_FALSE(r.hit_test(math::Point2<int>(right, bottom - 1))); // the right edge is out
    EXPECT_FALSE(r.hit_test(math::Point2<int>(right - 1, bottom))); // and the bottom one
    EXPECT_FALSE(r.hit_test_untransformed(math::Point2<int>(105, 55)));
}

TEST(Animation3dSceneObjectRenderable, ObjectNamesPastTheEndThrow)
{
    auto a = square_animation(1, true);
    // The bare operator[] inserts an entry under this key, which is all the name list needs.
    a->named_nodes["lid"];
    Animation3dSceneObjectRenderable r(a, 0);
    ASSERT_EQ(r.object_names_count(), 1u);
    EXPECT_EQ(r.object_name(0), "lid");
    EXPECT_THROW(r.object_name(r.object_names_count()), std::out_of_range);
}

TEST(Animation3dSceneObjectRenderable, HiddenRenderablesRewindAndLazyOnesDropTheAnimation)
{
    auto resources = std::make_shared<StubResources>();
    resources->animations["anim"] = square_animation(2, true);
    Animation3dSceneObjectRenderable r("anim", 0, std::make_shared<ObjectAnimationLoader>(resources));
    EXPECT_FALSE(r.is_loaded());
    r.update(0.5f);
    EXPECT_TRUE(r.is_loaded());
    EXPECT_FLOAT_EQ(r.current_time(), 0.5f);
    r.set_restart_on_show(false);
    r.hide();
    r.update(0.5f);
    EXPECT_FLOAT_EQ(r.current_time(), 0.5f); // not advanced while hidden
    r.after_update();
    EXPECT_FALSE(r.is_loaded());
    // Switching the restart on while hidden rewinds at once from 0.5 to 0, without waiting for the
    // next show.
    r.set_restart_on_show(true);
    EXPECT_FLOAT_EQ(r.current_time(), 0.0f);
    r.set_paused(true);
    r.set_visible(true);
    r.update(1);
    EXPECT_FLOAT_EQ(r.current_time(), 0.0f); // paused
}
