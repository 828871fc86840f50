// The particle emitter set: capacity, fixed steps, emitters leaving once spent, the blend rule,
// the shared position.
#include "tovak/popcap/gui/ParticleEmitterSet.h"

#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace tovak::popcap;

namespace {

// An endless emitter that lets out exactly one long-lived particle per 0.01 s step, so its
// particle count counts the steps.
ParticleSettings one_per_step()
{
    // 100 particles a second times 0.01 s is one per step. The life of 1000 s outlasts every test
    // here, so no particle dies and lowers the count.
    ParticleSettings s;
    s.emission = 100;
    s.lifetime = -1;
    s.particle_life_min = s.particle_life_max = 1000;
    s.size_start = s.size_end = 1;
    for (float& c : s.color_start)
        c = 1;
    for (float& c : s.color_end)
        c = 1;
    return s;
}

TEST(ParticleEmitterSet, HoldsAHundredEmitters)
{
    ParticleEmitterSet set(0);
    EXPECT_FALSE(set.has_emitters());
    for (int i = 0; i < ParticleEmitterSet::capacity; ++i)
        ASSERT_NE(set.add(nullptr, one_per_step(), 0, 0), nullptr) << i;
    // A full set answers with null and keeps its count. clear() makes the places free again.
    EXPECT_EQ(set.add(nullptr, one_per_step(), 0, 0), nullptr);
    EXPECT_EQ(set.count(), 100);
    set.clear();
    EXPECT_FALSE(set.has_emitters());
    EXPECT_NE(set.add(nullptr, one_per_step(), 0, 0), nullptr);
}

TEST(ParticleEmitterSet, AdvancesInWholeStepsOfAHundredth)
{
    struct Case {
        std::vector<float> updates;
        int steps;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // A step that is no number or no finite one is left out; the next ones count.
    const Case cases[] = {
        {{0.005f}, 0},         {{0.005f, 0.005f}, 1},      {{3}, 100},         {{0.025f}, 2},
        {{0.025f, 0.005f}, 3}, {{1.5f, 0.5f}, 150},        {{-1, 0.01f}, 0},   {{0.01f, 0.01f, 0.01f}, 3},
        {{nan, 0.01f}, 1},     {{0.005f, nan, 0.005f}, 1}, {{-inf, 0.01f}, 1}, {{inf, 0.01f}, 1},
    };
    for (const Case& c : cases) {
        ParticleEmitterSet set(0);
        ParticleEmitter* e = set.add(nullptr, one_per_step(), 0, 0);
        for (float t : c.updates)
            set.update(t);
        EXPECT_EQ(e->live_count(), c.steps) << c.updates.size() << " updates, first " << c.updates[0];
    }
}

TEST(ParticleEmitterSet, SpentEmittersLeaveOnceTheirParticlesAreGone)
{
    ParticleEmitterSet set(0);
    ParticleSettings timed = one_per_step();
    // Emission stops after 0.05 s and each particle lives 0.1 s, so some are alive at 0.1 s and
    // none at 0.2 s.
    timed.lifetime = 0.05f;
    timed.particle_life_min = timed.particle_life_max = 0.1f;
    ParticleEmitter* endless = set.add(nullptr, one_per_step(), 0, 0);
    ParticleEmitter* spent = set.add(nullptr, timed, 0, 0);
    ParticleEmitter* last = set.add(nullptr, one_per_step(), 0, 0);

    set.update(0.1f);
    EXPECT_EQ(spent->state(), -2); // finished, with particles still alive
    EXPECT_GT(spent->live_count(), 0);
    EXPECT_TRUE(set.contains(spent));
    set.update(0.1f);
    // From here on `spent` serves as an address to compare and must not be dereferenced.
    EXPECT_FALSE(set.contains(spent));
    ASSERT_EQ(set.count(), 2);
    EXPECT_EQ(set.emitter(1), last); // the last one took its place
    EXPECT_EQ(set.emitter(0), endless);

    // Removal fills the gap with the last emitter, so indices change and callers should hold on to
    // pointers instead.
    set.remove(endless);
    EXPECT_FALSE(set.contains(endless));
    EXPECT_EQ(set.emitter(0), last);
    set.remove(endless); // no longer there: nothing happens
    EXPECT_EQ(set.count(), 1);
}

TEST(ParticleEmitterSet, AdditiveUnlessTheDefinitionBlendsByAlpha)
{
    struct Case {
        uint32_t blend_word;
        bool additive;
    };
    // The cases follow the bit 0x00020000: 0x00060001 contains it and blends by alpha, while
    // 0x00010003 has a similar bit in its low half alone and stays additive.
    const Case cases[] = {{0, true}, {0x00020000, false}, {0x00010003, true}, {0x00060001, false}};
    ParticleEmitterSet set(0);
    for (const Case& c : cases) {
        ParticleSettings s = one_per_step();
        s.blend_word = c.blend_word;
        EXPECT_EQ(set.add(nullptr, s, 0, 0)->is_additive(), c.additive) << std::hex << c.blend_word;
    }
    // The word comes from the file's record and goes back into it.
    ParticleSettings s;
    // The low half is set as well, to show that the whole word survives and not just the bit that
    // picks the blending.
    s.blend_word = 0x00020005;
    const std::vector<uint8_t> bytes = particle_settings_bytes(s);
    ParticleSettings back;
    ASSERT_TRUE(parse_particle_settings(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.blend_word, 0x00020005u);
}

TEST(ParticleEmitterSet, EmittersStartAtTheirPointAndDrawAtTheSetsPosition)
{
    auto spark = std::make_shared<Sexy::MemoryImage>(2, 2);
    for (int i = 0; i < 4; ++i)
        spark->GetBits()[i] = 0xFFFFFFFF;
    ParticleEmitterSet set(0);
    set.set_position(50, 60);
    ParticleEmitter* e = set.add(spark, one_per_step(), 10, 0);
    EXPECT_EQ(e->settings().image, spark);
    set.update(0.01f);
    ASSERT_EQ(e->live_count(), 1);
    // Near 10 and not 60: particles are kept relative to the set, whose position is added on
    // drawing. The tolerance leaves room for what the first step adds.
    EXPECT_NEAR(e->particle(0).x, 10, 2);
    EXPECT_NEAR(e->particle(0).y, 0, 2);
    set.set_position(100, 20);
    EXPECT_EQ(e->draw_offset().x, 100);

    // The particle at about (10, 0) lands near (110, 20) after the set moved to (100, 20). The
    // canvas is wide enough to show a particle drawn at the old position's x as well.
    Sexy::MemoryImage canvas(140, 40);
    Sexy::Graphics g(&canvas);
    set.draw(g);
    EXPECT_EQ(g.GetDrawMode(), 0); // the additive drawing is undone
    int lit = 0, near = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 140; ++x)
            if (canvas.GetBits()[y * 140 + x] != 0) {
                ++lit;
                // Adds 1 when the pixel lies within 3 of (110, 20). With both counts at 4, the 2 x
                // 2 image was drawn once at its own size and nothing was lit elsewhere.
                near += x >= 107 && x <= 113 && y >= 17 && y <= 23;
            }
    EXPECT_EQ(lit, 4);
    EXPECT_EQ(near, 4);
}

} // namespace
