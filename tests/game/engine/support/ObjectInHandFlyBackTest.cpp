// The flights of a scene object let go from the hand back to its place and of an inventory item
// back into its slot.
#include "game/engine/objects/EmptySceneObjectRenderable.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/support/ObjectInHandFlyBackRenderable.h"
#include "game/logic/GameObjects.h"
#include "game/render/ImageRenderable.h"

#include "media/ExtendedMemoryImage.h"
#include "sexy/Graphics.h"

#include "tests/support/engine/inventory/CountingShowController.h"

#include "tests/support/engine/inventory/TestInventory.h"

#include <gtest/gtest.h>

using namespace tovak::popcap_game;
using namespace tovak::popcap_game::kr_engine;
using enginetest::GlobalInventoryItemGameObject;
using enginetest::InventoryGameObject;
using enginetest::InventoryItemGameObject;
using P = tovak::math::Point2<int>;

namespace {

std::shared_ptr<SceneObjectRenderable> object_picture()
{
    auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
    // The size matters to the corner checks: a 20 x 10 picture brought home to (10, 20) has its
    // lower edge at y = 30.
    image->Create(20, 10);
    return std::make_shared<SceneObjectRenderable>(image, 0);
}

} // namespace

TEST(ObjectInHandFlyBack, HidesTheObjectFliesHomeOnceAndShowsItAgain)
{
    auto object = object_picture();
    std::vector<std::string> sounds;
    ObjectInHandFlyBackRenderable flight(object, P(300, 200), P(10, 20));
    // The player is set only after the construction and still hears the sound, so the sound comes
    // from a later step. The list also shows that three updates play it just once.
    flight.set_sound_player([&](const std::string& s) { sounds.push_back(s); });
    ASSERT_FALSE(flight.is_dead());
    // Construction alone hides the object, before any update or draw, so the object and its flying
    // picture are not both seen.
    EXPECT_FALSE(object->is_visible());
    flight.update(0.25f);
    flight.update(0.25f);
    flight.update(0.1f); // the whirl reports its end at its last step
    EXPECT_TRUE(flight.arrived());
    EXPECT_EQ(sounds, (std::vector<std::string>{"object_in_hand_fly_back"}));
    ImageRenderable::Corners c;
    ASSERT_TRUE(flight.picture()->corners(c));
    EXPECT_NEAR(c[0].x(), 10, 1e-3);
    EXPECT_NEAR(c[2].y(), 30, 1e-3);
    Sexy::MemoryImage screen(1, 1);
    Sexy::Graphics g(&screen);
    // The arrival is followed by a draw, after which the flight is dead and the object is back in
    // view.
    flight.draw(g);
    EXPECT_TRUE(flight.is_dead());
    EXPECT_TRUE(object->is_visible());
}

TEST(ObjectInHandFlyBack, ClearedEarlyOrWithoutAPictureLeavesTheObjectShown)
{
    auto object = object_picture();
    ObjectInHandFlyBackRenderable flight(object, P(0, 0), P(5, 5));
    flight.update(0.1f);
    EXPECT_FALSE(object->is_visible());
    // A flight stopped halfway has to give the object back as well, or it would stay hidden with
    // nothing left to show it.
    flight.kill();
    EXPECT_TRUE(object->is_visible());

    // With no picture to fly, the flight is dead as soon as it is built and the object does not
    // stay hidden.
    auto empty = std::make_shared<EmptySceneObjectRenderable>();
    ObjectInHandFlyBackRenderable none(empty, P(0, 0), P(5, 5));
    EXPECT_TRUE(none.is_dead());
    EXPECT_TRUE(empty->is_visible());
}

namespace {

// Five slots "a" to "e", a window of two places at (100, 500) and (150, 500), 40 x 40 each; the
// panel is drawn 7 pixels lower while shown.
std::shared_ptr<InventoryGameObject> five_slots()
{
    auto inventory = std::make_shared<InventoryGameObject>();
    for (const char* name : {"a", "b", "c", "d", "e"})
        inventory->add_item(name, name);
    inventory->set_panel_spots({tovak::math::Box2<int>(100, 500, 40, 40), tovak::math::Box2<int>(150, 500, 40, 40)});
    // The shift is added to the places of the window: the one at (150, 500) is found at (150,
    // 507).
    enginetest::count_holds(*inventory).set_position(P(0, 7));
    return inventory;
}

std::shared_ptr<Sexy::ExtendedMemoryImage> item_picture()
{
    auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
    image->Create(20, 20);
    return image;
}

void draw(BaseRenderable& r)
{
    // One pixel is enough, because the tests look at the state a draw leaves behind and not at
    // what it paints.
    Sexy::MemoryImage screen(1, 1);
    Sexy::Graphics g(&screen);
    r.draw(g);
}

} // namespace

TEST(InventoryItemFlyBack, AnItemInNoSlotIsKilledBeforeAnyDraw)
{
    auto inventory = five_slots();
    InventoryItemFlyBackRenderable stray(item_picture(), P(0, 0), inventory, "nothing");
    EXPECT_TRUE(stray.is_dead());
    // A flight that never starts must not leave a hold on the panel behind.
    EXPECT_EQ(enginetest::holds(*inventory), 0);
    // An inventory that no longer exists ends the flight in the same way, even though "a" would be
    // a valid name.
    InventoryItemFlyBackRenderable orphan(item_picture(), P(0, 0), std::weak_ptr<InventoryGameObject>(), "a");
    EXPECT_TRUE(orphan.is_dead());
}

TEST(InventoryItemFlyBack, AScrolledOutSlotScrollsFirstAndIsTheTarget)
{
    auto inventory = five_slots();
    InventoryItemFlyBackRenderable flight(item_picture(), P(400, 300), inventory, "e");
    ASSERT_FALSE(flight.is_dead());
    // Counted from 0, "e" is slot 4. With two places in view the window starts at slot 3, which
    // puts "d" at x = 100 and "e" at x = 150.
    EXPECT_EQ(inventory->first_visible_slot(), 3); // "e" is the second place of the window
    EXPECT_EQ(flight.slot_position(), P(150, 507));
    EXPECT_EQ(flight.slot_size(), P(40, 40));
    EXPECT_EQ(enginetest::holds(*inventory), 1);
    EXPECT_EQ(dynamic_cast<enginetest::CountingShowController&>(*inventory->show_controller().lock()).slots(),
              5); // shown for all five slots

    for (int i = 0; i < 5; ++i)
        flight.update(0.1f);
    flight.update(0.1f); // the whirl reports its end at its last step
    EXPECT_TRUE(flight.arrived());
    ImageRenderable::Corners c;
    ASSERT_TRUE(flight.picture()->corners(c));
    EXPECT_NEAR(c[0].x(), 150, 1e-3);
    EXPECT_NEAR(c[0].y(), 507, 1e-3);
    // The 20 x 20 picture has grown to the 40 x 40 slot by the time it lands, so its right edge is
    // at 150 + 40 = 190.
    EXPECT_NEAR(c[2].x(), 190, 1e-3);
    draw(flight);
    EXPECT_FALSE(flight.is_dead()) << "finished only at the update after the arrival";
    // The end takes three steps in order: one update arrives, the next one finishes, and the draw
    // after that kills the flight. A draw between the first two changes nothing.
    flight.update(0.1f);
    EXPECT_TRUE(flight.finished());
    draw(flight);
    EXPECT_TRUE(flight.is_dead());
}

TEST(InventoryItemFlyBack, AnItemTakenOutMidFlightEndsAtTheNextUpdateAndDraw)
{
    auto inventory = five_slots();
    // "b" is slot 1 and already in the window, so this flight needs no scrolling.
    InventoryItemFlyBackRenderable flight(item_picture(), P(400, 300), inventory, "b");
    flight.update(0.1f);
    EXPECT_FALSE(flight.finished());
    // The removal is noticed by an update only, so the draw straight after it still finds the
    // flight alive.
    inventory->remove_item("b");
    draw(flight);
    EXPECT_FALSE(flight.is_dead());
    flight.update(0.1f);
    EXPECT_TRUE(flight.finished());
    // Finished and arrived are separate answers: this flight is over without having reached its
    // slot.
    EXPECT_FALSE(flight.arrived());
    draw(flight);
    EXPECT_TRUE(flight.is_dead());
}
