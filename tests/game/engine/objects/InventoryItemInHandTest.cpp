// The inventory item in the hand: which picture it takes, where it is drawn, its blink and contour,
// and whether it is over a target.
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/support/InventoryItemInHandRenderable.h"
#include "game/logic/GameObjects.h"
#include "game/render/ImageRenderable.h"

#include "support/engine/objects/ObjectsHarness.h"

#include "tovak/popcap/gui/Animation3D.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/Skin.h"

#include "media/ExtendedMemoryImage.h"
#include "sexy/Graphics.h"

#include "tests/support/engine/inventory/TestInventory.h"

#include <gtest/gtest.h>

#include <set>

using namespace objectstest;
using enginetest::GlobalInventoryItemGameObject;
using enginetest::InventoryGameObject;
using enginetest::InventoryItemGameObject;

namespace {

using P = math::Point2<int>;

struct FakeImages : tovak::popcap::ImageLoader {
    std::map<std::string, std::shared_ptr<Sexy::Image>> images;
    std::shared_ptr<Sexy::Image> load(const std::string& id) override
    {
        // Looked up with find, so asking for an unknown id gives null and adds no empty entry to
        // the map.
        auto found = images.find(id);
        return found == images.end() ? nullptr : found->second;
    }
};

struct FakeAnimations : tovak::popcap::AnimationLoader {
    std::map<std::string, std::shared_ptr<tovak::popcap::a3d::Animation>> animations;
    std::shared_ptr<tovak::popcap::a3d::Animation> load(const std::string& id) override
    {
        auto found = animations.find(id);
        return found == animations.end() ? nullptr : found->second;
    }
};

// The renderable with its loaders faked.
class Hand : public InventoryItemInHandRenderable {
public:
    // The base is built before item_, so it gets its copy of the pointer before the move empties
    // the parameter. item_ then keeps the item alive as long as the renderable, since the tests
    // pass key_item() as a temporary and hold no pointer of their own.
    Hand(std::shared_ptr<InventoryItemGameObject> item, bool mouse = true, bool touch = false)
        : InventoryItemInHandRenderable(item, nullptr, mouse, touch), item_(std::move(item))
    {}
    // A virtual call made from the base constructor would not reach these overrides, and the maps
    // they return are built later still. Tests that need a picture therefore add it between
    // construction and the first draw or query.
    std::shared_ptr<tovak::popcap::ImageLoader> image_loader() override { return images; }
    std::shared_ptr<tovak::popcap::AnimationLoader> animation_loader() override { return animations; }
    std::shared_ptr<FakeImages> images = std::make_shared<FakeImages>();
    std::shared_ptr<FakeAnimations> animations = std::make_shared<FakeAnimations>();

private:
    std::shared_ptr<InventoryItemGameObject> item_;
};

// The two names are parts of the picture ids: "key" and "rusty" lead to
// "inventory/key_rusty_in_hand", and "key" alone to "inventory/key_in_hand" and "inventory/key".
std::shared_ptr<InventoryItemGameObject> key_item()
{
    auto item = std::make_shared<InventoryItemGameObject>("key_item");
    item->set_scene_object_name("key");
    item->set_slot_state("rusty");
    return item;
}

// A 1024-pixel-wide play area drawn 128 pixels from the window's left edge.
class PlayArea : public tovak::popcap::GuiHost {
public:
    int width() const override { return 1024; }
    int height() const override { return 768; }
    math::Point2<int> screen_offset() const override { return {128, 0}; }
};

// The installed host and the touch flag are shared by the whole process, so both are put back
// after each test. The host one test installs is a local variable of that test, and a pointer left
// behind would outlive it.
class InHand : public testing::Test {
protected:
    void TearDown() override
    {
        tovak::popcap::GuiHost::install(nullptr);
        tovak::popcap::Skin::set_last_input_touch(false);
    }
};

// Rows follow one another in the buffer: on a 120-pixel-wide screen (35, 35) is element 35 * 120 +
// 35 = 4235. Nothing checks the range, so x and y must lie inside the screen.
uint32_t pixel(Sexy::MemoryImage& screen, int x, int y) { return screen.GetBits()[y * screen.GetWidth() + x]; }

// A w x h picture (of the renderer's kind, whose pixels can be locked), opaque white where the
// predicate holds and clear elsewhere.
template <class F>
std::shared_ptr<Sexy::ExtendedMemoryImage> picture(int w, int h, F solid)
{
    auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
    image->Create(w, h);
    uint32_t* bits = image->GetBits();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bits[y * w + x] = solid(x, y) ? 0xFFFFFFFFu : 0u;
    // The pixels were written straight into the buffer, so the image has to be told that they
    // changed.
    image->BitsChanged();
    return image;
}
std::shared_ptr<Sexy::ExtendedMemoryImage> solid(int w, int h)
{
    return picture(w, h, [](int, int) { return true; });
}

// The harness's square animation with a texture whose pixels the hit test can read.
std::shared_ptr<tovak::popcap::a3d::Animation> solid_square(float side)
{
    // The harness's animation gets a new image in the first map of its front object; the animation
    // must have at least one object, as front() on an empty list is undefined.
    auto a = square_animation(1, true, side, side);
    a->objects.front()->material.maps[0].set_image(solid(4, 4));
    return a;
}

} // namespace

// Each case leaves out the ids that won before it, so the next one in the order has to be taken.
// The first case sets an animation under the least specific id against an image under the most
// specific one: the kind of resource counts before the id.
TEST_F(InHand, AnimationsComeBeforeImagesAndTheStateBeforeTheBareId)
{
    struct Case {
        std::set<std::string> animations, images;
        const char* want; // "animation", or the id of the image taken
    };
    const std::string state = "inventory/key_rusty_in_hand", hand = "inventory/key_in_hand", bare = "inventory/key";
    for (const Case& c :
         {Case{{bare}, {state}, "animation"}, Case{{}, {state, hand, bare}, "inventory/key_rusty_in_hand"},
          Case{{}, {hand, bare}, "inventory/key_in_hand"}, Case{{}, {bare}, "inventory/key"}}) {
        // A new renderable for each case, so that no picture found in an earlier case can answer
        // for this one.
        Hand h(key_item());
        std::map<std::string, std::shared_ptr<Sexy::Image>> made;
        for (const std::string& id : c.animations)
            h.animations->animations[id] = square_animation(1, true);
        // The same pointer goes into the loader and into made, so the check below compares the
        // image itself and not merely its size or pixels.
        for (const std::string& id : c.images)
            h.images->images[id] = made[id] = opaque_image(4, 4);
        const InventoryItemInHandRenderable::Picture p = h.current_picture();
        if (std::string(c.want) == "animation") {
            EXPECT_TRUE(h.animation());
            EXPECT_FALSE(h.picture());
        } else {
            ASSERT_TRUE(h.picture());
            EXPECT_EQ(p.image, made[c.want]) << c.want;
        }
    }
    // The global variant maps the ids through the global items' folders.
    set_global_item_folders({{"key_in_hand", "tools"}});
    // An id is changed when it starts with "inventory/" and its last part has a folder:
    // "key_in_hand" gains "tools/". The next two stay as they are, one for having no folder, the
    // other for lying outside "inventory/".
    EXPECT_EQ(global_item_resource_id("inventory/key_in_hand"), "inventory/tools/key_in_hand");
    EXPECT_EQ(global_item_resource_id("inventory/key"), "inventory/key");
    EXPECT_EQ(global_item_resource_id("gui/key_in_hand"), "gui/key_in_hand");
    // The folder table is global, so it is emptied again for the tests that follow.
    set_global_item_folders({});
}

TEST_F(InHand, NoPictureDrawsARedSquareAndIsOverNothing)
{
    Hand h(key_item());
    h.set_pointer(60, 60);
    Sexy::MemoryImage screen(120, 120);
    Sexy::Graphics g(&screen);
    h.draw(g);
    // The square is 50 pixels wide and centred on the pointer: 60 - 25 = 35 is its first pixel and
    // 84 its last, so 34 and 85 must stay untouched. The mask drops the alpha byte and compares
    // the colour alone.
    EXPECT_EQ(pixel(screen, 35, 35) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(pixel(screen, 84, 84) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(pixel(screen, 34, 60), 0u);
    EXPECT_EQ(pixel(screen, 85, 60), 0u);
    EXPECT_FALSE(h.current_picture().image);

    Harness harness("<root><scenes><s1><objects><t/></objects></s1></scenes></root>");
    // The target is large and opaque throughout, so a false answer comes from the item having no
    // picture and not from a clear pixel.
    harness.scene->resources->images["t"] = solid(200, 200);
    auto target = std::make_shared<MaterialSceneObject>("t", 0);
    harness.add_and_start(target);
    EXPECT_FALSE(h.is_over(*target));
}

TEST_F(InHand, ThePictureStaysInsideTheLeftTopAndRightEdgesButNotTheBottom)
{
    PlayArea host;
    tovak::popcap::GuiHost::install(&host);
    struct Case {
        P pointer, offset, want;
    };
    // The 40 x 40 picture is centred on the pointer, then raised by the offset, then kept inside
    // the edges. Without a limit 500 gives 500 - 20 = 480, and 400 with an offset of 100 gives 400
    // - 20 - 100 = 280. At the left 0 - 20 = -20 is brought up to 128; at the right 1200 - 20 =
    // 1180 is brought down to 1112.
    for (const Case& c : {Case{{0, 300}, {0, 0}, {128, 280}},        // left: the play area starts at 128
                          Case{{500, 5}, {0, 0}, {480, 0}},          // top
                          Case{{1200, 300}, {0, 0}, {1112, 280}},    // right: 128 + 1024 - 40
                          Case{{500, 2000}, {0, 0}, {480, 1980}},    // no bottom limit
                          Case{{500, 400}, {0, 100}, {480, 280}}}) { // taken by touch: 100 above the finger
        Hand h(key_item());
        h.images->images["inventory/key"] = solid(40, 40);
        h.set_pointer(c.pointer.x(), c.pointer.y());
        h.set_offset(c.offset);
        // One pixel is enough, as the test reads the place that draw has worked out and not what
        // was painted.
        Sexy::MemoryImage screen(1, 1);
        Sexy::Graphics g(&screen);
        h.draw(g);
        EXPECT_EQ(h.drawn_at(), c.want) << c.pointer.x() << ", " << c.pointer.y();
        // Holding the picture at an edge must not change the stored offset.
        EXPECT_EQ(h.offset(), c.offset);
    }
}

TEST_F(InHand, BlinkHidesPictureAndContourAndTheFadeMovesOnlyWithMouseContours)
{
    Hand h(key_item());
    h.images->images["inventory/key"] = solid(20, 20);
    h.set_pointer(60, 60);
    h.set_over_target(true);
    // Each call draws on a new screen, so no pixel of an earlier frame can pass for one of this
    // frame.
    auto frame = [&h] {
        auto screen = std::make_shared<Sexy::MemoryImage>(120, 120);
        Sexy::Graphics g(screen.get());
        h.draw(g);
        return screen;
    };
    auto shown = frame();
    EXPECT_NE(pixel(*shown, 60, 60), 0u) << "the picture";
    // The 20 x 20 picture covers 50 to 69 around 60, so x = 48 can be coloured by the contour
    // alone. No update has run yet: over a target the contour does not wait for its fade to rise.
    EXPECT_NE(pixel(*shown, 48, 60), 0u) << "the contour two pixels outside the picture";
    ASSERT_TRUE(h.contour());

    h.start_blink();
    h.update(0.05f);
    EXPECT_LT(h.blink_value(), 1.0f);
    auto blinking = frame();
    EXPECT_EQ(pixel(*blinking, 60, 60), 0u);
    EXPECT_EQ(pixel(*blinking, 48, 60), 0u);
    // Together with the 0.05 s before, 0.25 s have passed. That ends the blink, and at 5 a second
    // the fade would reach 1.25, so it is held at 1.
    h.update(0.2f);
    EXPECT_EQ(h.blink_value(), 1.0f);

    // Off the target the contour stays drawn while its fade falls, 5 a second.
    EXPECT_EQ(h.contour_fade(), 1.0f); // 0.25 s over the target
    h.set_over_target(false);
    h.update(0.1f);
    // 0.1 s at 5 a second takes 0.5 off the full fade; the tolerance allows for float rounding.
    EXPECT_NEAR(h.contour_fade(), 0.5f, 1e-5);
    EXPECT_NE(pixel(*frame(), 48, 60), 0u);
    h.update(0.1f);
    EXPECT_EQ(h.contour_fade(), 0.0f);
    EXPECT_EQ(pixel(*frame(), 48, 60), 0u);

    // With touch contours alone the fade never moves: the contour shows only while over a target.
    Hand touch(key_item(), false, true);
    touch.images->images["inventory/key"] = solid(20, 20);
    touch.set_over_target(true);
    // With mouse contours the same 0.1 s over a target would raise the fade by 0.5.
    touch.update(0.1f);
    EXPECT_EQ(touch.contour_fade(), 0.0f);
}

TEST_F(InHand, TargetsAreTestedByPixelsByAnimationOrByBoxes)
{
    Harness harness("<root><scenes><s1><objects><wide/><hollow/><small position=\"100; 100\"/><anim/>"
                    "</objects></s1></scenes></root>");
    harness.scene->resources->images["wide"] = solid(200, 200);
    // As large as "wide" but clear throughout: a test by boxes says yes and a test by pixels says
    // no, so the answer shows which one was used.
    harness.scene->resources->images["hollow"] = picture(200, 200, [](int, int) { return false; });
    harness.scene->resources->images["small"] = solid(20, 20);
    harness.scene->resources->animations["anim"] = solid_square(40);
    std::map<std::string, std::shared_ptr<MaterialSceneObject>> t;
    for (const char* name : {"wide", "hollow", "small", "anim"}) {
        t[name] = std::make_shared<MaterialSceneObject>(name, 0);
        harness.add_and_start(t[name]);
        ASSERT_TRUE(t[name]->renderable()) << name;
    }

    Hand item(key_item());
    item.images->images["inventory/key"] = solid(20, 20);
    // Centred here, the 20 x 20 item covers 90 to 109 both ways, well inside the 200 x 200
    // targets.
    item.set_pointer(100, 100);
    EXPECT_TRUE(item.is_over(*t["wide"]));
    EXPECT_FALSE(item.is_over(*t["hollow"])) << "unturned, outside the render layers: by pixels";
    // The angle is all that changes between the two questions about "hollow", so it alone turns
    // the answer round.
    item.set_angle(0.3f);
    EXPECT_TRUE(item.is_over(*t["hollow"])) << "turned: by boxes, the item's box inside the target's";
    item.set_pointer(600, 600);
    EXPECT_FALSE(item.is_over(*t["wide"]));

    Hand big(key_item());
    big.images->images["inventory/key"] = solid(300, 300);
    // The 300 x 300 item reaches from -40 to 259 and so surrounds the 20 x 20 target at (100,
    // 100). No edges cross, and the overlap has to be found from a box lying wholly inside the
    // other.
    big.set_pointer(110, 110);
    big.set_angle(0.5f);
    EXPECT_TRUE(big.is_over(*t["small"])) << "the target's box inside the item's";

    // An animation's pixels decide at any angle: only the item's top-left 8 x 8 pixels are solid,
    // and they lie off the 40 x 40 square while the item's box overlaps it (boxes would say over).
    Hand corner(key_item());
    corner.images->images["inventory/key"] = picture(40, 40, [](int x, int y) { return x < 8 && y < 8; });
    // The item's box runs from -30 to 9 both ways, while its solid pixels end at -23 when it is
    // not turned.
    corner.set_pointer(-10, -10);
    for (float angle : {0.0f, 0.7f}) {
        corner.set_angle(angle);
        EXPECT_FALSE(corner.is_over(*t["anim"])) << angle;
    }
    // The loop leaves the angle at 0.7, so the item is still turned for this question.
    EXPECT_TRUE(corner.is_over(*t["wide"])) << "a picture target turned: by boxes";
}

// A box is given as left, top, right, bottom, angle and the point it turns about. Boxes that
// merely share an edge do not overlap.
TEST(TurnedBoxes, CrossingEdgesContainedCornersAndTouchingBoxes)
{
    using M = tovak::math::Point2<float>;
    struct Case {
        TurnedBox a, b;
        bool want;
    };
    // The two contained cases swap which box is the inner one, since neither has crossing edges
    // and a check of one box's corners alone would miss one of them. In the last case the half
    // diagonal of the 10 x 10 box is 7.07, so its left corner reaches 13 - 7.07 = 5.93, past the
    // other box's right edge at 10.
    for (const Case& c : {
             Case{{0, 0, 10, 10, 0, M(0, 0)}, {10, 0, 20, 10, 0, M(10, 0)}, false}, // edge to edge, unturned
             Case{{0, 0, 10, 10, 0, M(0, 0)}, {5, 5, 15, 15, 0, M(5, 5)}, true},
             Case{{0, 0, 100, 100, 0, M(0, 0)}, {40, 40, 60, 60, 0.5f, M(50, 50)}, true},   // inside
             Case{{40, 40, 60, 60, 0, M(40, 40)}, {0, 0, 100, 100, 0.5f, M(50, 50)}, true}, // around
             Case{{0, 0, 10, 10, 0, M(0, 0)}, {30, 30, 40, 40, 0.3f, M(35, 35)}, false},
             Case{{0, 0, 10, 10, 0, M(0, 0)}, {8, -5, 18, 5, 0.785398f, M(13, 0)}, true}, // a turned corner in
         })
        EXPECT_EQ(turned_boxes_overlap(c.a, c.b), c.want) << c.b.left << ", " << c.b.top << " " << c.b.angle;
}
