// The take effects: the pulse-and-whirl flight's length and single callback, and the burn-out's fog
// grid, callback delay and ending.
#include "game/engine/objects/BurnOutTakeItemByNameRenderable.h"
#include "game/engine/objects/TakeObjectRenderable.h"

#include "support/engine/objects/ObjectsHarness.h"

#include "animation/Model.h"
#include "animation/render/AnimationRender.h"

#include <gtest/gtest.h>

using namespace objectstest;

TEST(TakeEffects, TheFlightCallsBackOnceAtItsEndOrWhenKilled)
{
    {
        TakeObjectRenderable flight(opaque_image(100, 50), {0, 0}, {500, 600}, {50, 25}, 0);
        int called = 0;
        float t = 0;
        flight.set_on_finished([&] { ++called; });
        while (!flight.is_dead() && t < 3) {
            flight.update(0.01f);
            t += 0.01f;
        }
        EXPECT_EQ(called, 1);
        EXPECT_GE(t, 1.4f - 0.001f); // six pulses of 0.15 s and the half-second whirl
        EXPECT_LE(t, 1.4f + 0.1f);   // and a frame for each hand-over
        flight.kill();
        EXPECT_EQ(called, 1);
    }
    {
        TakeObjectRenderable flight(opaque_image(100, 50), {0, 0}, {500, 600}, {50, 25}, 0);
        int called = 0;
        flight.set_on_finished([&] { ++called; });
        for (int i = 0; i < 50; ++i)
            flight.update(0.01f);
        flight.kill();
        flight.kill();
        EXPECT_EQ(called, 1);
    }
    // A picture of no size ends the effect in its first update, with its callback; nothing is divided.
    for (const auto& size : {std::pair{0, 50}, std::pair{100, 0}}) {
        TakeObjectRenderable flight(std::make_shared<Sexy::MemoryImage>(size.first, size.second), {0, 0}, {500, 600},
                                    {50, 25}, 0);
        int called = 0;
        flight.set_on_finished([&] { ++called; });
        flight.update(0.01f);
        EXPECT_TRUE(flight.is_dead());
        EXPECT_EQ(called, 1);
    }
}

TEST(TakeEffects, TheBurnOutSeedsFogOverTheOpaqueShape)
{
    auto resources = std::make_shared<StubResources>();
    resources->animations["game/item_by_name_dissapear"] = square_animation(1.0f, false);
    resources->animations["game/item_by_name_overed_fog"] = square_animation(0.5f, false);
    struct Case {
        std::shared_ptr<Sexy::MemoryImage> shape;
        size_t puffs;
        int step, jitter;
    };
    auto clear = std::make_shared<Sexy::MemoryImage>(300, 300);
    for (const Case& c : {Case{opaque_image(300, 300), 49, 40, 27}, Case{clear, 0, 40, 27},
                          Case{opaque_image(200, 200), 121, 18, 12}, Case{opaque_image(100, 100), 100, 10, 7}}) {
        const int w = c.shape->GetWidth(), h = c.shape->GetHeight();
        EXPECT_EQ(BurnOutTakeItemByNameRenderable::grid_step(w, h), c.step) << w;
        EXPECT_EQ(BurnOutTakeItemByNameRenderable::jitter_range(c.step), c.jitter) << w;
        BurnOutTakeItemByNameRenderable burn(resources, opaque_image(60, 40), {10, 10}, 1.0f, c.shape, {10, 10}, 0.2f);
        EXPECT_EQ(burn.puffs().size(), c.puffs) << w;
        for (const auto& puff : burn.puffs()) {
            EXPECT_GE(puff.delay, 0.0f);
            EXPECT_LE(puff.delay, 0.25f);
        }
    }
    // No fog animation, no puffs.
    auto bare = std::make_shared<StubResources>();
    bare->animations["game/item_by_name_dissapear"] = square_animation(1.0f, false);
    BurnOutTakeItemByNameRenderable burn(bare, opaque_image(60, 40), {10, 10}, 1.0f, opaque_image(300, 300), {}, 0.2f);
    EXPECT_TRUE(burn.puffs().empty());
}

TEST(TakeEffects, TheBurnOutCallsBackAfterItsDelayAndEndsWithItsFog)
{
    auto resources = std::make_shared<StubResources>();
    resources->animations["game/item_by_name_dissapear"] = square_animation(1.0f, false);
    resources->animations["game/item_by_name_overed_fog"] = square_animation(0.5f, true); // a looping fog
    struct Case {
        std::shared_ptr<StubResources> resources;
        int width;
        float delay;
        int called_at; // the update that calls back (1 = the first); 0: the last one, through the kill
        bool by_time;
    };
    auto none = std::make_shared<StubResources>();
    // Without the burn-out animation, or with a picture of no size, the kill in the first update calls back.
    for (const Case& c :
         {Case{resources, 60, 0.0f, 1, true}, Case{resources, 60, 0.25f, 3, true}, Case{resources, 60, -1.0f, 0, false},
          Case{none, 60, 0.25f, 1, false}, Case{resources, 0, 0.25f, 1, false}}) {
        BurnOutTakeItemByNameRenderable burn(c.resources, std::make_shared<Sexy::MemoryImage>(c.width, 40), {10, 10},
                                             1.0f, opaque_image(100, 100), {0, 0}, c.delay);
        int called = 0, called_at = -1, updates = 0;
        burn.set_on_finished([&] {
            ++called;
            called_at = updates;
        });
        while (!burn.is_dead() && updates < 400) {
            ++updates;
            burn.update(0.1f);
        }
        EXPECT_TRUE(burn.is_dead()) << c.delay << " " << c.width; // the looping fog ends too
        EXPECT_EQ(called, 1) << c.delay << " " << c.width;
        EXPECT_EQ(called_at, c.called_at ? c.called_at : updates) << c.delay << " " << c.width;
        EXPECT_EQ(burn.called_back(), c.by_time) << c.delay << " " << c.width;
        if (c.resources == resources && c.width > 0) {
            EXPECT_LE(updates, 14); // the animation's second, a quarter for the last fog to start, its half
        }
    }
}

// The burn-out animation's "@ghost_object" shows the object's picture fitted into 256 x 256, and the
// player is scaled back to the picture's own size times the object's scale.
TEST(TakeEffects, TheBurnOutShowsThePictureOnItsGhostObject)
{
    auto resources = std::make_shared<StubResources>();
    auto burn_animation = square_animation(1.0f, false);
    burn_animation->objects[0]->set_tag("@ghost_object");
    burn_animation->objects[0]->material.maps[0].texture_name = "ghost.png";
    resources->animations["game/item_by_name_dissapear"] = burn_animation;
    BurnOutTakeItemByNameRenderable burn(resources, opaque_image(60, 40), {10, 20}, 2.0f, nullptr, {0, 0}, 0.2f);
    ASSERT_TRUE(burn.animation());
    auto ghost = std::dynamic_pointer_cast<Sexy::MemoryImage>(burn.animation()->texture_override("ghost.png"));
    ASSERT_TRUE(ghost);
    EXPECT_EQ(ghost->GetWidth(), 256);
    EXPECT_EQ(ghost->GetHeight(), 256);
    EXPECT_NE(ghost->GetBits()[170 * 256 + 255] >> 24, 0u); // 60 x 40 fitted: 256 x 171
    EXPECT_EQ(ghost->GetBits()[172 * 256 + 10] >> 24, 0u);
    EXPECT_FLOAT_EQ(burn.animation()->scale(), 2.0f * 60.0f / 256.0f);
    float x = 0, y = 0;
    burn.animation()->position(x, y);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(y, 20.0f);
}
