#include "tovak/popcap/Particles.h"
#include "tovak/popcap/Greyscale.h"

#include "support/GoldenPicture.h"
#include "support/TestSupport.h"

#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "sexy/Rand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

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

namespace {

// One particle a step (rate 10 at 0.1 s), flying up the screen at 3 pixels a step, living long.
ParticleSettings one_a_step()
{
    ParticleSettings s;
    s.emission = 10;
    s.lifetime = -1;
    s.particle_life_min = s.particle_life_max = 100;
    s.speed_min = s.speed_max = 3;
    s.size_start = s.size_end = 1;
    s.color_start[3] = s.color_end[3] = 1;
    return s;
}

} // namespace

// Velocities are per step: the particle moves by its velocity each step, gravity adds to the
// vertical velocity by gravity × dt, and radial acceleration pushes it away from the emitter.
TEST(Particles, ParticlesMoveByTheirVelocityAndAccelerations)
{
    Sexy::SRand(3);
    ParticleSettings s = one_a_step();
    s.gravity_min = s.gravity_max = 5;
    ParticleEmitter emitter(s, 0);
    emitter.restart_at(100, 100);
    emitter.simulate(0.1f);
    ASSERT_EQ(emitter.live_count(), 1);
    emitter.stop(false);
    const Particle spawned = emitter.particle(0);
    EXPECT_NEAR(spawned.x, 100, 2); // the spawn point, give or take the jitter of ±2
    EXPECT_NEAR(spawned.y, 100, 2);
    EXPECT_NEAR(spawned.vx, 0, 1e-5); // direction 0 points up the screen
    EXPECT_NEAR(spawned.vy, -3, 1e-5);
    EXPECT_FLOAT_EQ(spawned.gravity, 5);
    float x = spawned.x, y = spawned.y, vy = spawned.vy;
    for (int step = 0; step < 4; ++step) {
        emitter.simulate(0.1f);
        vy += 5 * 0.1f;
        y += vy;
        EXPECT_NEAR(emitter.particle(0).x, x, 1e-4) << step;
        EXPECT_NEAR(emitter.particle(0).y, y, 1e-4) << step;
    }
    EXPECT_NEAR(emitter.particle(0).y, spawned.y - 7, 1e-4); // up 2.5, 2, 1.5 and 1 pixels

    // Radial acceleration: a particle right of the emitter is pushed further right.
    Sexy::SRand(3);
    ParticleSettings r = one_a_step();
    r.speed_min = r.speed_max = 0;
    r.radial_accel_min = r.radial_accel_max = 10;
    ParticleEmitter radial(r, 0);
    radial.restart_at(0, 0);
    radial.simulate(0.1f);
    radial.stop(false);
    radial.move_to(-50, radial.particle(0).y, false); // the particle is now 50 to the right of it
    const float before = radial.particle(0).x;
    radial.simulate(0.1f);
    EXPECT_NEAR(radial.particle(0).x - before, 1.0f, 0.01f); // 0.1 s × 10, inverse_sqrt's error
    EXPECT_NEAR(radial.particle(0).vy, 0, 0.01f);
}

// Particles spawned while the emitter moves lie along its path; carried particles move with it.
TEST(Particles, SpawnsAlongTheEmittersPathAndCarriedParticlesFollowIt)
{
    Sexy::SRand(11);
    ParticleSettings s = one_a_step();
    s.emission = 200; // 20 a step
    s.speed_min = s.speed_max = 0;
    ParticleEmitter emitter(s, 0);
    emitter.restart_at(0, 0);
    emitter.move_to(100, 0, false);
    emitter.simulate(0.1f);
    ASSERT_EQ(emitter.live_count(), 20);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < emitter.live_count(); ++i) {
        lo = std::min(lo, emitter.particle(i).x);
        hi = std::max(hi, emitter.particle(i).x);
        EXPECT_LE(std::fabs(emitter.particle(i).y), 2.0f);
    }
    EXPECT_GE(lo, -2.0f);
    EXPECT_LE(hi, 102.0f);
    EXPECT_GT(hi - lo, 60.0f); // spread over the segment, not bunched at one end

    emitter.stop(false);
    const float first = emitter.particle(0).x;
    emitter.move_to(130, 10, true);
    EXPECT_FLOAT_EQ(emitter.particle(0).x, first + 30);
    emitter.move_to(0, 0, false);
    EXPECT_FLOAT_EQ(emitter.particle(0).x, first + 30); // left behind
}

// Steps that are no number or absurdly long are ignored (with fixed steps, taking such a step's
// time off never ended).
TEST(Particles, UpdateIgnoresStepsThatAreNoNumberOrHuge)
{
    ParticleSettings s = one_a_step();
    for (float rate : {0.0f, 60.0f}) {
        ParticleEmitter emitter(s, rate);
        emitter.restart_at(0, 0);
        for (float dt :
             {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 1e30f, -1.0f, 1e5f})
            emitter.update(dt);
        EXPECT_EQ(emitter.live_count(), 0) << rate;
        emitter.update(0.1f);
        EXPECT_EQ(emitter.live_count(), rate == 0 ? 1 : 0) << rate; // a fixed step takes 1/60 s of emission
        for (int i = 0; i < emitter.live_count(); ++i)
            EXPECT_TRUE(std::isfinite(emitter.particle(i).y));
    }
}

// A ".psi" record holding a float that is no number or infinite is refused, as a short one is;
// colours beyond any range pack as the effects' platform packed them, without undefined behaviour.
TEST(Particles, RecordsWithValuesThatAreNoNumberAreRefused)
{
    const std::vector<uint8_t> good = particle_settings_bytes(one_a_step());
    ParticleSettings out;
    ASSERT_TRUE(parse_particle_settings(good.data(), good.size(), out));
    for (size_t offset : {size_t(8), size_t(20), size_t(32), size_t(64), size_t(100), size_t(124)})
        for (uint32_t bits : {0x7FC00000u, 0x7F800000u, 0xFF800000u}) {
            std::vector<uint8_t> bad = good;
            for (int i = 0; i < 4; ++i)
                bad[offset + size_t(i)] = uint8_t(bits >> (8 * i));
            ParticleSettings refused;
            EXPECT_FALSE(parse_particle_settings(bad.data(), bad.size(), refused)) << offset;
            EXPECT_EQ(refused.emission, 0) << offset;
        }
    EXPECT_EQ(pack_color(0, 0, 0, std::numeric_limits<float>::quiet_NaN()), 0u);
    EXPECT_EQ(pack_color(1e30f, 0, 0, 0), 0x80000000u * 256u);
    EXPECT_EQ(pack_color(0, 0, -1e30f, 0), 0x80000000u);
    EXPECT_EQ(pack_color(2, 0, 0, 1), 0xFFFE0000u + (1u << 24)); // 510 carries into alpha
}

// A record that reads writes back a record that reads the same, also where the stored value of a
// speed or acceleration over 100 is no float over 100 again, or near the largest float.
TEST(Particles, RecordsWrittenBackReadTheSame)
{
    const auto bits_of = [](float v) {
        uint32_t b;
        std::memcpy(&b, &v, 4);
        return b;
    };
    std::vector<uint8_t> record = particle_settings_bytes(one_a_step());
    const auto store = [&](size_t offset, uint32_t bits) {
        for (int i = 0; i < 4; ++i)
            record[offset + size_t(i)] = uint8_t(bits >> (8 * i));
    };
    const float fmax = std::numeric_limits<float>::max();
    std::vector<float> stored = {fmax,     -fmax, 3.0e38f, std::numeric_limits<float>::denorm_min(), -1e-40f, 0.07f,
                                 123.456f, 7.0f,  -0.0f};
    // And a sweep over the whole range of finite floats, both signs.
    for (uint32_t bits = 0; bits < 0x7F800000u; bits += 0x7F800000u / 20011u) {
        float v;
        std::memcpy(&v, &bits, 4);
        stored.push_back(v);
        stored.push_back(-v);
    }
    for (size_t k = 0; k < stored.size(); ++k) {
        for (size_t field = 0; field < 8; ++field)
            store(32 + 4 * field, bits_of(stored[(k + field) % stored.size()]));
        ParticleSettings read;
        ASSERT_TRUE(parse_particle_settings(record.data(), record.size(), read)) << stored[k];
        const std::vector<uint8_t> written = particle_settings_bytes(read);
        ParticleSettings again;
        ASSERT_TRUE(parse_particle_settings(written.data(), written.size(), again)) << stored[k];
        const float* a[] = {
            &read.speed_min,        &read.speed_max,        &read.gravity_min,          &read.gravity_max,
            &read.radial_accel_min, &read.radial_accel_max, &read.tangential_accel_min, &read.tangential_accel_max};
        const float* b[] = {
            &again.speed_min,        &again.speed_max,        &again.gravity_min,          &again.gravity_max,
            &again.radial_accel_min, &again.radial_accel_max, &again.tangential_accel_min, &again.tangential_accel_max};
        for (size_t field = 0; field < 8; ++field)
            ASSERT_EQ(bits_of(*a[field]), bits_of(*b[field])) << stored[(k + field) % stored.size()];
        ASSERT_EQ(particle_settings_bytes(again), written) << stored[k];
    }
}

// What an emitter draws: each particle's image turned by spin × age, scaled by its size, in its
// colour, centred on the particle. The reference shows three arrows on black: a white one upright
// at the left, a red one turned a quarter counter-clockwise (pointing left) and twice as big in the
// middle, a half transparent (dark) green one turned half way (pointing down) at the right.
TEST(Particles, DrawsEachParticleTurnedScaledAndColoured)
{
    // An arrow pointing up, 8 × 8.
    auto arrow = std::make_shared<Sexy::MemoryImage>();
    arrow->Create(8, 8);
    uint32_t* bits = arrow->GetBits();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool head = y < 4 && std::abs(2 * x - 7) <= 2 * y + 1;
            const bool shaft = y >= 4 && (x == 3 || x == 4);
            bits[y * 8 + x] = head || shaft ? 0xFFFFFFFFu : 0;
        }
    arrow->BitsChanged();

    ParticleSettings s;
    s.image = arrow;
    s.lifetime = -1;
    ParticleEmitter emitter(s, 0);
    struct Placed {
        float x, y, size, spin, age, r, g, b, a;
    };
    const Placed placed[] = {{12, 16, 1, 0, 0, 1, 1, 1, 1},
                             {32, 16, 2, 1.5707964f, 1, 1, 0, 0, 1},
                             {52, 16, 1, 1.5707964f, 2, 0, 1, 0, 0.5f}};
    // Spawned with no spread and no speed, then placed by hand: the emitter draws what it holds.
    s.emission = 30;
    s.particle_life_min = s.particle_life_max = 100;
    emitter.set_settings(s);
    emitter.restart_at(0, 0);
    emitter.simulate(0.1f);
    ASSERT_EQ(emitter.live_count(), 3);
    for (int i = 0; i < 3; ++i) {
        Particle& p = const_cast<Particle&>(emitter.particle(i));
        const Placed& w = placed[i];
        p = Particle{};
        p.x = w.x;
        p.y = w.y;
        p.size = w.size;
        p.spin = w.spin;
        p.age = w.age;
        p.color[0] = w.r;
        p.color[1] = w.g;
        p.color[2] = w.b;
        p.color[3] = w.a;
    }
    Sexy::MemoryImage target;
    target.Create(64, 32);
    std::fill(target.GetBits(), target.GetBits() + 64 * 32, 0xFF000000u);
    Sexy::Graphics g(&target);
    g.SetColor(Sexy::Color(1, 2, 3, 4));
    emitter.draw(g);
    EXPECT_EQ(g.GetColor().mRed, 1); // the graphics' colour and colourising are as they were
    EXPECT_FALSE(g.GetColorizeImages());
    testsupport::expect_opaque_matches_reference(target.GetBits(), 64, 32, "particles_drawn");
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
