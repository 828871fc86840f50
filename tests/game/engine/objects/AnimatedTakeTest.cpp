// An item whose picture is a 3-D animation burns out from a picture of its current frame, placed
// where the frame is drawn.
#include "game/engine/objects/Animation3dSceneObjectRenderable.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/ObjectHitTests.h"

#include "support/engine/objects/ObjectsHarness.h"
#include "tests/media/RendererFixture.h"

#include "sexy/Image.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace objectstest;

namespace {

class AnimatedTake : public rendertest::RendererTest {};

} // namespace

TEST_F(AnimatedTake, BurnsOutFromThePictureOfTheCurrentFrame)
{
    // The renderer is opened before the harness and the item are built, because the burn-out
    // picture is produced by drawing the animation.
    open(320, 240);
    Harness h;
    // A looping 2 second square, 24 by 16, stands in for the item's still picture.
    h.scene->resources->animations["lamp"] = square_animation(2, true, 24, 16);
    auto lamp = std::make_shared<ItemByNameSceneObject>("lamp", 0);
    h.add_and_start(lamp);
    lamp->set_position(math::Point2<int>(40, 30));
    auto* animated = dynamic_cast<Animation3dSceneObjectRenderable*>(lamp->renderable().get());
    ASSERT_TRUE(animated);
    const tovak::popcap::a3d::Bounds b = animated->bounds();

    auto list = std::make_shared<NecessaryObjectsByNameSceneObject>();
    h.add_and_start(list);
    auto effect = list->make_take_effect(*lamp, {0, 0}, {0, 0});
    auto* burn = dynamic_cast<BurnOutTakeItemByNameRenderable*>(effect.get());
    ASSERT_TRUE(burn);
    ASSERT_TRUE(burn->picture());
    // Rounding up keeps a partly covered last pixel: a box 24.3 wide needs a picture 25 wide.
    EXPECT_EQ(burn->picture()->GetWidth(), int(std::ceil(b.right - b.left)));
    EXPECT_EQ(burn->picture()->GetHeight(), int(std::ceil(b.bottom - b.top)));
    // The bounds are relative to the item, so their corner is added to (40, 30). The floor matters
    // for negative edges: a left of -0.5 gives 39, where a plain int cast would give 40.
    EXPECT_EQ(burn->position(), math::Point2<int>(40 + int(std::floor(b.left)), 30 + int(std::floor(b.top))));
    EXPECT_EQ(renderable_image(*animated)->GetWidth(), burn->picture()->GetWidth());
}
