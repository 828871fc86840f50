// Particles that follow a scene object's renderable, and the trail of a taken item.
#include "game/engine/support/ParticleRenderables.h"
#include "game/engine/objects/EmptySceneObjectRenderable.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/render/ImageRenderable.h"

#include "media/ExtendedMemoryImage.h"
#include "tovak/popcap/gui/Loaders.h"

#include <gtest/gtest.h>

using namespace tovak::popcap_game;
using namespace tovak::popcap_game::kr_engine;

namespace {

// A lifetime of -1 gives an emitter that does not run out, so the renderable using it has no
// reason to die on its own.
tovak::popcap::ParticleSettings endless()
{
    tovak::popcap::ParticleSettings s;
    s.emission = 10;
    s.lifetime = -1;
    s.particle_life_min = s.particle_life_max = 0.05f;
    return s;
}

std::shared_ptr<Sexy::ExtendedMemoryImage> square(int side)
{
    auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
    image->Create(side, side);
    return image;
}

class Stars : public tovak::popcap::ImageLoader {
public:
    explicit Stars(bool present) : present_(present) {}
    std::shared_ptr<Sexy::Image> load(const std::string& name) override
    {
        // Any other name gives null, so a trail that comes alive also shows which image name it
        // asked for.
        return present_ && name == "particles/sick_star_2" ? square(4) : nullptr;
    }

private:
    bool present_;
};

} // namespace

TEST(ParticlesRenderable, FollowsItsTargetOneLevelAboveAndStaysWhenTheTargetIsKilled)
{
    auto target = std::make_shared<SceneObjectRenderable>(square(10), 4);
    target->set_position(tovak::math::Point2<float>(100, 50));
    ParticlesRenderable particles(square(2), endless(), 0);
    particles.attach(target, {5, -5});
    // Right after attach(), before an update, the emitter already stands at the target plus the
    // offset: 100 + 5 and 50 - 5.
    EXPECT_EQ(particles.emitter_position(), (tovak::math::Point2<int>(105, 45)));
    target->set_position(tovak::math::Point2<float>(200, 60));
    particles.update(0.02f);
    EXPECT_EQ(particles.emitter_position(), (tovak::math::Point2<int>(205, 55)));
    EXPECT_EQ(particles.deep_level(), 5);
    target->kill();
    // Moving the killed target shows whether it is still followed: the emitter would then land on
    // (5, -5).
    target->set_position(tovak::math::Point2<float>(0, 0));
    particles.update(0.02f);
    EXPECT_EQ(particles.emitter_position(), (tovak::math::Point2<int>(205, 55)));
    EXPECT_FALSE(particles.is_dead()); // an endless emitter keeps it alive
}

TEST(TakeItemParticlesRenderable, TrailsWhileThePictureLivesAndDiesAfterItsLastParticle)
{
    auto picture = std::make_shared<ImageRenderable>(square(10), 3);
    // With no image from the loader the renderable is dead from construction, although its picture
    // is alive.
    TakeItemParticlesRenderable none(std::make_shared<Stars>(false), picture, 1);
    EXPECT_TRUE(none.is_dead());

    TakeItemParticlesRenderable trail(std::make_shared<Stars>(true), picture, 1);
    ASSERT_FALSE(trail.is_dead());
    trail.update(0.01f);
    EXPECT_TRUE(trail.emitting());
    EXPECT_EQ(trail.deep_level(), 4);
    picture->kill();
    trail.update(0.01f);
    EXPECT_FALSE(trail.emitting());
    // Killing the picture ends only the emission; particles already out need more updates to
    // expire. The bound of 500 steps keeps a failure from looping forever.
    for (int i = 0; i < 500 && !trail.is_dead(); ++i)
        trail.update(0.1f);
    EXPECT_TRUE(trail.is_dead());
}
