// Numbers of the level data that the hit tests would overflow with: positions and input offsets
// near the int limit are bounded where the object reads them, an alpha that is not a number is
// refused; the objects are then hit-tested and drawn.
#include "game/engine/base/data/LevelBounds.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/SceneObjectRenderable.h"

#include "support/engine/objects/ObjectsHarness.h"

#include "sexy/Graphics.h"

#include <gtest/gtest.h>

using namespace objectstest;

TEST(LevelDataBounds, HugeOffsetsAndPositionsAreBoundedAndANanAlphaIsRefused)
{
    // The bound is symmetric: a value past it on either side is expected back as limit or -limit.
    // It must stay at least 100 below the int maximum, because the table itself adds 100 to it.
    constexpr int limit = level_coordinate_limit;
    struct Case {
        const char* what;
        const char* keys;
        bool material;
        math::Point2<int> position;
        math::Vector2<int> input_offset;
        int color_alpha;
        math::Point2<int> hit, miss; // screen points inside and outside what the object shows
    };
    // The first hit is the top left pixel of the 4 x 4 mask, at position plus offset: (100 +
    // limit, 100 - limit). Its miss, (105, 105), lies outside the picture too, which covers 100 to
    // 103 on both axes.
    const Case cases[] = {
        {"an input offset near the int limit",
         R"(position="100; 100" input_offset="2147483600; -2147483600")",
         true,
         {100, 100},
         {limit, -limit},
         255,
         {100 + limit, 100 - limit},
         {105, 105}},
        {"a position at the int limit",
         R"(position="2147483647; -2147483648")",
         false,
         {limit, -limit},
         {},
         255,
         {limit + 1, -limit + 1},
         {0, 0}},
        {"an alpha that is not a number",
         R"(position="10; 10" alpha="nan")",
         false,
         {10, 10},
         {},
         255,
         {11, 11},
         {0, 0}},
        {"a negative one", R"(position="10; 10" alpha="-nan")", false, {10, 10}, {}, 255, {11, 11}, {0, 0}},
        {"an infinite one is clamped", R"(position="10; 10" alpha="inf")", false, {10, 10}, {}, 255, {11, 11}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The keys are spliced in as attributes of the element "o", so the object has to bear that
        // same name to find them.
        Harness h(std::string("<root><scenes><s1><objects><o ") + c.keys + "/></objects></s1></scenes></root>");
        h.scene->resources->images["o"] = opaque_image(4, 4);
        h.scene->resources->images["inputs/o_input"] = opaque_image(4, 4);
        // The offset and the mask are checked through the derived type, so the first case needs
        // it; the other cases run on the plain base type.
        std::shared_ptr<RenderableSceneObject> o = c.material ? std::make_shared<MaterialSceneObject>("o", 0)
                                                              : std::make_shared<RenderableSceneObject>("o", 0);
        h.add_and_start(o);
        EXPECT_EQ(o->position(), c.position);
        EXPECT_EQ(o->color().mAlpha, c.color_alpha);
        // A missing renderable ends the test here, because the lines below dereference it.
        ASSERT_TRUE(o->renderable());
        if (auto* material = dynamic_cast<MaterialSceneObject*>(o.get())) {
            EXPECT_EQ(material->input_offset(), c.input_offset);
            EXPECT_TRUE(material->inside(c.hit));
            EXPECT_TRUE(material->inside_scene(c.hit));
            EXPECT_FALSE(material->inside(c.miss));
            EXPECT_FALSE(material->inside_scene(c.miss));
        } else {
            EXPECT_TRUE(o->renderable()->hit_test(c.hit));
            EXPECT_FALSE(o->renderable()->hit_test(c.miss));
        }
        // No pixel is checked. The draw runs the coordinate arithmetic with positions that can lie
        // far outside the 16 x 16 target.
        Sexy::MemoryImage screen(16, 16);
        Sexy::Graphics g(&screen);
        o->renderable()->draw(g);
    }
}
