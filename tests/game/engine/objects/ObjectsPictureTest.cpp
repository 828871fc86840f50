// A small hall drawn through the renderer: a wall, a vase with its shadow, a drawer under the
// pointer (its contour faded in over a masked handle) and a spinning lamp at a fixed time.
#include "game/engine/objects/Animation3dSceneObjectRenderable.h"
#include "game/engine/objects/MaterialSceneObject.h"

#include "support/engine/objects/ObjectsHarness.h"
#include "tests/media/RendererFixture.h"

#include "media/Graphics3D.h"

#include <gtest/gtest.h>

using namespace objectstest;

namespace {

// The unique_ptr converts to a shared_ptr of the base class on return, so the caller takes over
// ownership and no pixels are copied.
std::shared_ptr<Sexy::Image> shared(std::unique_ptr<Sexy::ExtendedMemoryImage> image) { return image; }

class ObjectsPicture : public rendertest::RendererTest {};

} // namespace

TEST_F(ObjectsPicture, HallWithAHoveredDrawerAndAnAnimation)
{
    Sexy::D3DInterface& r = open(320, 240);
    // The deep levels 1, 10, 20 and 30 are set apart so that each object has a distinct depth. The
    // drawer's position (150, 120) plus its input offset (30, 20) puts the corner of its mask at
    // (180, 140).
    Harness h("<root><scenes><s1><objects>"
              "<wall deep_level=\"1\"/>"
              "<vase deep_level=\"10\" position=\"40; 60\" shadow_offset=\"8; 6\"/>"
              "<drawer object_type=\"material\" deep_level=\"20\" position=\"150; 120\" input_offset=\"30; 20\" "
              "contour=\"gold\"/>"
              "<lamp deep_level=\"30\" position=\"250; 60\" angle=\"0\"/>"
              "</objects></s1></scenes></root>",
              "s1", "<root><gui><contours><gold depth=\"3\" color=\"255; 220; 60\"/></contours></gui></root>");
    h.screen->keep = true;
    auto& images = h.scene->resources->images;
    // Red climbs from 60 to 99 across the width and green from 50 to 79 down the height, while
    // blue alternates between 70 and 90 in 40-pixel squares. A shifted or flipped wall therefore
    // changes the picture.
    images["wall"] = shared(rendertest::make_image(320, 240, [](int x, int y) {
        return 0xFF000000u | uint32_t(60 + x / 8) << 16 | uint32_t(50 + y / 8) << 8 |
               uint32_t(70 + ((x / 40 + y / 40) & 1) * 20);
    }));
    // The body is a disc of radius 19 around (20, 35), and the neck covers x 13 to 27 above y 20.
    // Everything else is fully transparent.
    images["vase"] = shared(rendertest::make_image(40, 60, [](int x, int y) {
        const int dx = x - 20, dy = y - 35;
        const bool body = dx * dx + dy * dy < 19 * 19 || (y < 20 && x > 12 && x < 28);
        return body ? 0xFF3070D0u : 0u;
    }));
    // Found by the object's name, as shadows/<name>_shadow. It repeats the disc without the neck,
    // in half-transparent black.
    images["shadows/vase_shadow"] = shared(rendertest::make_image(40, 60, [](int x, int y) {
        const int dx = x - 20, dy = y - 35;
        return dx * dx + dy * dy < 19 * 19 ? 0x80000000u : 0u;
    }));
    images["drawer"] = shared(rendertest::make_image(100, 60, [](int x, int y) {
        const bool frame = x < 4 || y < 4 || x >= 96 || y >= 56;
        return frame ? 0xFF402810u : 0xFF8A5A30u;
    }));
    // The 40x20 mask covers x 180 to 219 and y 140 to 159 on screen. The point (190, 145) falls on
    // mask pixel (10, 5), while (160, 125) lies left of and above it.
    images["inputs/drawer_input"] = shared(rendertest::make_image(40, 20, [](int, int) { return 0xFFFFFFFFu; }));
    auto lamp_animation = square_animation(4, true, 30, 30);
    // Testing bit 1 of x + y gives diagonal stripes two pixels wide, so the lamp's orientation
    // shows in the picture.
    lamp_animation->objects[0]->material.maps[0].set_image(
        shared(rendertest::make_image(8, 8, [](int x, int y) { return ((x + y) & 2) ? 0xFFF0E070u : 0xFFC04020u; })));
    h.scene->resources->animations["lamp"] = lamp_animation;

    auto wall = std::make_shared<RenderableSceneObject>("wall", 0);
    auto vase = std::make_shared<RenderableSceneObject>("vase", 0);
    auto drawer = std::make_shared<MaterialSceneObject>("drawer", 0);
    auto lamp = std::make_shared<RenderableSceneObject>("lamp", 0);
    // A braced list in a range-for needs a single element type, so the drawer has to be cast to
    // the base class first.
    for (const auto& o : {std::static_pointer_cast<RenderableSceneObject>(wall), vase,
                          std::static_pointer_cast<RenderableSceneObject>(drawer), lamp})
        h.scene->add_object(o);
    h.scene->update(0);

    // The pointer on the handle hovers the drawer; the contour fades in fully.
    ASSERT_TRUE(drawer->inside({190, 145}));
    EXPECT_FALSE(drawer->inside({160, 125})); // on the picture, off the mask
    drawer->on_mouse_over();
    auto* animated = dynamic_cast<Animation3dSceneObjectRenderable*>(lamp->renderable().get());
    ASSERT_TRUE(animated);
    // This time and the layer step below are both constants, so the lamp's pose does not depend on
    // the clock and the picture can be repeated.
    animated->set_time(1.0f);
    h.screen->layers[0].update(0.3f);

    Sexy::Graphics3D g(r.screen_image());
    h.screen->layers[0].draw(g);
    int w = 0, ht = 0;
    std::vector<uint32_t> frame = rendertest::back_buffer(r, w, ht);
    ASSERT_EQ(w, 320);
    rendertest::expect_matches_reference(frame, w, ht, "scene_objects_hall");
}

TEST_F(ObjectsPicture, AnAnimationSnapshotHoldsItsFrameAtItsOwnSize)
{
    open(320, 240);
    auto animation = square_animation(2, true, 12, 8);
    animation->objects[0]->material.maps[0].set_image(
        shared(rendertest::make_image(4, 4, [](int, int) { return 0xFFFF0000u; })));
    Animation3dSceneObjectRenderable r(animation, 0);
    // This lies far outside a 12x8 picture, so the pixel check below passes only if the snapshot
    // ignores the position while drawing.
    r.set_position(math::Point2<float>(200, 100));
    r.hide();
    auto picture = r.snapshot();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetWidth(), 12);
    EXPECT_EQ(picture->GetHeight(), 8);
    EXPECT_EQ(picture->get_pixel(6, 4).mRed, 255); // the frame is drawn at the corner
    EXPECT_FALSE(r.is_visible());                  // and the renderable left as it was
    EXPECT_EQ(r.position(), math::Point2<float>(200, 100));
    // A zero-sized animation has no picture to make, so the snapshot comes back null and callers
    // must check for it.
    EXPECT_FALSE(Animation3dSceneObjectRenderable(square_animation(1, true, 0, 0), 0).snapshot());
}
