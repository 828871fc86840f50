// The flight of a scene object let go from the hand back to its place.
#include "game/engine/objects/EmptySceneObjectRenderable.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/support/ObjectInHandFlyBackRenderable.h"
#include "game/render/ImageRenderable.h"

#include "media/ExtendedMemoryImage.h"
#include "sexy/Graphics.h"

#include <gtest/gtest.h>

using namespace tovak::popcap_game;
using namespace tovak::popcap_game::kr_engine;
using P = tovak::math::Point2<int>;

namespace {

std::shared_ptr<SceneObjectRenderable> object_picture()
{
    auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
    image->Create(20, 10);
    return std::make_shared<SceneObjectRenderable>(image, 0);
}

} // namespace

TEST(ObjectInHandFlyBack, HidesTheObjectFliesHomeOnceAndShowsItAgain)
{
    auto object = object_picture();
    std::vector<std::string> sounds;
    ObjectInHandFlyBackRenderable flight(object, P(300, 200), P(10, 20));
    flight.set_sound_player([&](const std::string& s) { sounds.push_back(s); });
    ASSERT_FALSE(flight.is_dead());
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
    flight.kill();
    EXPECT_TRUE(object->is_visible());

    auto empty = std::make_shared<EmptySceneObjectRenderable>();
    ObjectInHandFlyBackRenderable none(empty, P(0, 0), P(5, 5));
    EXPECT_TRUE(none.is_dead());
    EXPECT_TRUE(empty->is_visible());
}
