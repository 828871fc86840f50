// The particle emitter set: capacity, fixed steps, emitters leaving once spent, the blend rule,
// the shared position; and the 3 x 3 box blur.
#include "tovak/popcap/gui/ParticleEmitterSet.h"
#include "tovak/popcap/gui/ImageBlur.h"

#include "media/ExtendedMemoryImage.h"

#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tovak::popcap;

namespace {

// An endless emitter that lets out exactly one long-lived particle per 0.01 s step, so its
// particle count counts the steps.
ParticleSettings one_per_step()
{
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
    const Case cases[] = {
        {{0.005f}, 0},         {{0.005f, 0.005f}, 1}, {{3}, 100},       {{0.025f}, 2},
        {{0.025f, 0.005f}, 3}, {{1.5f, 0.5f}, 150},   {{-1, 0.01f}, 0}, {{0.01f, 0.01f, 0.01f}, 3},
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
    EXPECT_FALSE(set.contains(spent));
    ASSERT_EQ(set.count(), 2);
    EXPECT_EQ(set.emitter(1), last); // the last one took its place
    EXPECT_EQ(set.emitter(0), endless);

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
    const Case cases[] = {{0, true}, {0x00020000, false}, {0x00010003, true}, {0x00060001, false}};
    ParticleEmitterSet set(0);
    for (const Case& c : cases) {
        ParticleSettings s = one_per_step();
        s.blend_word = c.blend_word;
        EXPECT_EQ(set.add(nullptr, s, 0, 0)->is_additive(), c.additive) << std::hex << c.blend_word;
    }
    // The word comes from the file's record and goes back into it.
    ParticleSettings s;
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
    EXPECT_NEAR(e->particle(0).x, 10, 2);
    EXPECT_NEAR(e->particle(0).y, 0, 2);
    set.set_position(100, 20);
    EXPECT_EQ(e->draw_offset().x, 100);

    Sexy::MemoryImage canvas(140, 40);
    Sexy::Graphics g(&canvas);
    set.draw(g);
    EXPECT_EQ(g.GetDrawMode(), 0); // the additive drawing is undone
    int lit = 0, near = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 140; ++x)
            if (canvas.GetBits()[y * 140 + x] != 0) {
                ++lit;
                near += x >= 107 && x <= 113 && y >= 17 && y <= 23;
            }
    EXPECT_EQ(lit, 4);
    EXPECT_EQ(near, 4);
}

// Blur

template <class Image>
std::unique_ptr<Image> image_of(int w, int h, const std::vector<uint32_t>& pixels)
{
    auto m = std::make_unique<Image>();
    m->Create(w, h);
    for (size_t i = 0; i < pixels.size(); ++i)
        m->GetBits()[i] = pixels[i];
    return m;
}

template <class Image>
std::vector<uint32_t> pixels_of(Image& image)
{
    const uint32_t* p = image.GetBits();
    return std::vector<uint32_t>(p, p + image.GetWidth() * image.GetHeight());
}

template <class T>
struct ImageBlur : ::testing::Test {};
using ImageKinds = ::testing::Types<Sexy::MemoryImage, Sexy::ExtendedMemoryImage>; // direct and locked
TYPED_TEST_SUITE(ImageBlur, ImageKinds);

TYPED_TEST(ImageBlur, AveragesTheNeighboursInsideTheImage)
{
    const uint32_t k = 0xFF000000, white = 0xFFFFFFFF;
    auto source = image_of<TypeParam>(3, 3, {k, k, k, k, white, k, k, k, k});
    auto out = image_of<TypeParam>(3, 3, {});
    blur_image(*source, *out);
    const uint32_t corner = 0xFF3F3F3F, edge = 0xFF2A2A2A, centre = 0xFF1C1C1C; // 63, 42, 28
    EXPECT_EQ(pixels_of(*out), (std::vector<uint32_t>{corner, edge, corner, edge, centre, edge, corner, edge, corner}));

    // Channels apart, alpha dropped; in place.
    auto row = image_of<TypeParam>(3, 1, {0x00FF0000, 0x8000FF00, 0x100000FF});
    blur_image(*row, *row);
    EXPECT_EQ(pixels_of(*row), (std::vector<uint32_t>{0xFF7F7F00, 0xFF555555, 0xFF007F7F}));

    auto one = image_of<TypeParam>(1, 1, {0x40123456});
    blur_image(*one, *one);
    EXPECT_EQ(pixels_of(*one), std::vector<uint32_t>{0xFF123456});
}

TYPED_TEST(ImageBlur, ADestinationOfAnotherSizeIsLeftAlone)
{
    auto source = image_of<TypeParam>(2, 2, {0xFFFFFFFF, 0, 0, 0});
    auto out = image_of<TypeParam>(2, 3, {});
    blur_image(*source, *out);
    EXPECT_EQ(pixels_of(*out), std::vector<uint32_t>(6, 0));
}

} // namespace
