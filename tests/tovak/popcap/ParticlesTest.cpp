#include "tovak/popcap/Particles.h"
#include "tovak/popcap/Greyscale.h"

#include "support/TestSupport.h"

#include "sexy/MemoryImage.h"
#include "sexy/Rand.h"

#include <gtest/gtest.h>

using namespace tovak::popcap;

TEST(Particles, EmissionCarriesTheFractionOfAParticle)
{
    ParticleSettings s;
    s.emission = 4;
    s.lifetime = -1;
    s.particle_life_min = s.particle_life_max = 10;
    ParticleEmitter emitter(s, 0);
    EXPECT_TRUE(emitter.is_active());
    emitter.start();
    std::vector<int> spawned;
    for (int i = 0; i < 5; ++i) {
        const int before = emitter.live_count();
        emitter.simulate(0.1f);
        spawned.push_back(emitter.live_count() - before);
    }
    EXPECT_EQ(spawned, (std::vector<int>{0, 0, 1, 0, 1}));
    emitter.stop(false);
    EXPECT_TRUE(emitter.is_active()); // endless
    emitter.stop(true);
    EXPECT_EQ(emitter.live_count(), 0);
}

TEST(Particles, TimedEmissionEndsAndParticlesDieInTheirStep)
{
    ParticleSettings s;
    s.emission = 10;
    s.lifetime = 2;
    s.particle_life_min = s.particle_life_max = 0.25f;
    ParticleEmitter emitter(s, 0);
    emitter.start();
    for (int i = 0; i < 19; ++i)
        emitter.simulate(0.1f);
    EXPECT_TRUE(emitter.is_active());
    emitter.simulate(0.1f);
    EXPECT_FALSE(emitter.is_active());
    const int live = emitter.live_count();
    EXPECT_GT(live, 0);
    for (int i = 0; i < 3; ++i)
        emitter.simulate(0.1f);
    EXPECT_EQ(emitter.live_count(), 0);
}

TEST(Particles, HelpersAndBounds)
{
    EXPECT_NEAR(inverse_sqrt(4), 0.49920, 0.0001);
    EXPECT_EQ(pack_color(1, 0, 0, 1), 0xFFFF0000u);
    EXPECT_EQ(pack_color(0, 0, 1, 0), 0x000000FFu);
    Sexy::SRand(7);
    for (int i = 0; i < 50; ++i) {
        const int v = random_int(3, 5);
        EXPECT_TRUE(v >= 3 && v <= 5);
        const float f = random_float(-2, 2);
        EXPECT_TRUE(f >= -2 && f <= 2);
    }
    EXPECT_EQ(random_int(5, 3), 5); // no division by zero
    EXPECT_EQ(random_int(INT32_MIN, INT32_MAX) >= INT32_MIN, true);

    Bounds a, b;
    a.extend(0, 0);
    a.extend(10, 10);
    b.extend(10, 0);
    b.extend(20, 10);
    EXPECT_FALSE(a.overlaps(b)); // touching only
    b.extend(9, 0);
    EXPECT_TRUE(a.overlaps(b));
    EXPECT_TRUE(a.contains(0, 0));
    EXPECT_FALSE(a.contains(10, 5));
}

TEST(Particles, BothRoutesReadTheSameSettings)
{
    ParticleSettings s;
    s.emission = 20;
    s.lifetime = -1;
    s.speed_min = 0.5f;
    s.speed_max = 1.5f;
    s.gravity_max = 0.1f;
    s.tangential_accel_max = 2;
    s.color_start[0] = 1;
    testsupport::TempDir dir;
    const std::vector<uint8_t> record = particle_settings_bytes(s);
    ASSERT_EQ(record.size(), psi_record_size);
    testsupport::write_file(dir.file("a.psi"), std::string(record.begin(), record.end()));

    const ParticleSettings loaded = load_particle_settings(dir.file("a.psi"));
    const ParticleEmitter emitter(dir.file("a.psi"), nullptr, 0);
    for (const ParticleSettings* r : {&loaded, &emitter.settings()}) {
        EXPECT_EQ(r->emission, 20);
        EXPECT_FLOAT_EQ(r->speed_max, 1.5f);
        EXPECT_FLOAT_EQ(r->gravity_max, 0.1f);
        EXPECT_FLOAT_EQ(r->tangential_accel_max, 2);
        EXPECT_FLOAT_EQ(r->color_start[0], 1);
    }

    // A short record is never read past its end; a missing file leaves every field zero.
    for (size_t cut : {size_t(0), size_t(4), size_t(127)}) {
        ParticleSettings out;
        EXPECT_FALSE(parse_particle_settings(record.data(), cut, out));
        EXPECT_EQ(out.emission, 0);
    }
    testsupport::write_file(dir.file("short.psi"), std::string(record.begin(), record.begin() + 100));
    EXPECT_EQ(load_particle_settings(dir.file("short.psi")).emission, 0);
    const ParticleSettings none = load_particle_settings(dir.file("none.psi"));
    EXPECT_EQ(none.emission, 0);
    EXPECT_EQ(none.speed_max, 0);
    EXPECT_EQ(none.lifetime, 0);
}

TEST(Greyscale, WeightsKeepAlpha)
{
    Sexy::MemoryImage image;
    image.Create(4, 1);
    uint32_t* bits = image.GetBits();
    bits[0] = 0xFFFF0000u;
    bits[1] = 0xFF00FF00u;
    bits[2] = 0xFF0000FFu;
    bits[3] = 0x00FF0000u;
    make_greyscale(image);
    EXPECT_EQ(image.GetBits()[0], 0xFF4C4C4Cu); // 76
    EXPECT_EQ(image.GetBits()[1], 0xFF999999u); // 153
    EXPECT_EQ(image.GetBits()[2], 0xFF191919u); // 25
    EXPECT_EQ(image.GetBits()[3], 0x004C4C4Cu);
}
