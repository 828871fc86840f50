// The stepped bilinear kernels (coordinates as start and step, one texture row's mix, alone or by a
// plan of its coordinates, the mix of two rows) against the bilinear kernel on arrays of
// coordinates, and magnified and minified quads drawn with shared row mixes against the same quads
// sampled pixel by pixel, byte for byte.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "D3d9TestUtil.h"
#include "d3d9/RasterKernels.h"
#include "d3d9/Raster_local.h"

using namespace d3d9test;
using d3d9::detail::RasterKernels;

namespace {

std::vector<const RasterKernels*> backends()
{
    std::vector<const RasterKernels*> k{&d3d9::detail::plain_raster_kernels()};
    if (const RasterKernels* simd = d3d9::detail::avx2_raster_kernels())
        k.push_back(simd);
    return k;
}

// How many steps of d from the 16.16 coordinate c stay within the clamped range -1 .. hi (in 16.16),
// at most cap.
int32_t room(int32_t c, int32_t d, int32_t hi, int32_t cap)
{
    if (d == 0)
        return cap;
    const int64_t left = d > 0 ? int64_t(hi) - c : int64_t(c) + 65536;
    return int32_t(std::min<int64_t>(cap, left / (d > 0 ? d : -d) + 1));
}

TEST(SteppedBilinearTest, MatchesTheBilinearKernelOnEveryBackend)
{
    const RasterKernels& plain = d3d9::detail::plain_raster_kernels();
    struct Texture {
        int32_t w, h, pitch;
    };
    // One texel wide or high, the narrowest pair, narrower than two windows of four, a window of
    // nine, and a padded pitch.
    const Texture textures[] = {{1, 1, 1}, {1, 7, 3}, {2, 3, 2}, {5, 3, 6}, {9, 4, 9}, {37, 1, 40}, {200, 150, 210}};
    // Magnified, 1:1, minified, backwards and standing still, in 16.16 texels per pixel.
    // Minified by 1.3 and 1.9 texels: windows of nine and of seventeen texels.
    const int32_t steps[] = {24248, 47000, 65536, 85000, 126000, 170394, -24248, -65536, 0};
    const int32_t step_count = int32_t(std::size(steps));
    Rng rng(53);
    for (const Texture& t : textures) {
        std::vector<uint32_t> tex(size_t(t.pitch) * t.h);
        for (uint32_t& p : tex)
            p = rng.next();
        const int32_t hi_u = (t.w + 1) << 16, hi_v = (t.h + 1) << 16;
        for (int i = 0; i < 120; ++i) {
            const int32_t du = steps[i % step_count], dv = i % 3 == 0 ? 0 : steps[(i / 3) % step_count] / 3;
            // Starts across the clamped range, the first ones on its ends.
            int32_t u0 = i == 0 ? -65536 : i == 1 ? hi_u : int32_t(rng.below(uint32_t(hi_u + 65537))) - 65536;
            int32_t v0 = i == 2 ? -65536 : i == 3 ? hi_v : int32_t(rng.below(uint32_t(hi_v + 65537))) - 65536;
            // The longest span from there that stays in range, then a length up to it.
            const int32_t n_max = std::min(room(u0, du, hi_u, 256), room(v0, dv, hi_v, 256));
            const int32_t n = i % 5 == 0 ? n_max : 1 + int32_t(rng.below(uint32_t(n_max)));
            std::vector<int32_t> us(static_cast<size_t>(n)), vs(static_cast<size_t>(n)),
                row_v(static_cast<size_t>(n), v0);
            for (int32_t k = 0; k < n; ++k) {
                us[size_t(k)] = u0 + k * du;
                vs[size_t(k)] = v0 + k * dv;
            }
            // The rows and weight of v0 under clamping.
            const int32_t tv = v0 - 32768;
            const int32_t y0 = std::clamp(tv >> 16, 0, t.h - 1), y1 = std::clamp((tv >> 16) + 1, 0, t.h - 1);
            const uint32_t fy = uint32_t(tv >> 8) & 255;
            for (uint32_t m : {0u, 0xFF000000u}) {
                std::vector<uint32_t> want(static_cast<size_t>(n)), flat(static_cast<size_t>(n));
                plain.bilinear(want.data(), tex.data(), t.pitch, t.w, t.h, m, us.data(), vs.data(), n, 0);
                plain.bilinear(flat.data(), tex.data(), t.pitch, t.w, t.h, m, us.data(), row_v.data(), n, 0);
                for (const RasterKernels* k : backends()) {
                    const std::string where = std::string(k->name) + " w " + std::to_string(t.w) + " case " +
                                              std::to_string(i) + " n " + std::to_string(n);
                    std::vector<uint32_t> got(static_cast<size_t>(n)), a(static_cast<size_t>(n)),
                        b(static_cast<size_t>(n));
                    k->bilinear_step(got.data(), tex.data(), t.pitch, t.w, t.h, m, u0, du, v0, dv, n);
                    ASSERT_EQ(got, want) << where;
                    // A constant v as the mix of its two rows.
                    k->bilinear_row_mix(a.data(), tex.data() + size_t(y0) * t.pitch, t.w, m, u0, du, n);
                    k->bilinear_row_mix(b.data(), tex.data() + size_t(y1) * t.pitch, t.w, m, u0, du, n);
                    k->lerp_spans(got.data(), a.data(), b.data(), fy, n);
                    ASSERT_EQ(got, flat) << where;
                    // The same mixes through one plan of their coordinates.
                    alignas(32) static unsigned char plan[d3d9::detail::row_mix_plan_bytes];
                    k->plan_row_mix(plan, t.w, u0, du, n);
                    k->planned_row_mix(a.data(), tex.data() + size_t(y0) * t.pitch, plan, m);
                    k->planned_row_mix(b.data(), tex.data() + size_t(y1) * t.pitch, plan, m);
                    k->lerp_spans(got.data(), a.data(), b.data(), fy, n);
                    ASSERT_EQ(got, flat) << where << " planned";
                }
            }
        }
    }
}

// The stepped samples blended straight onto the target are the tinted blend of the samples, on a
// round picture (transparent corners, an opaque middle, a soft edge between) turned as a sprite is,
// and on noise; spans along one row and a picture one texel wide take the buffered way, and one
// texel high has no pair of rows.
TEST(SteppedBilinearTest, BlendedOntoTheTargetIsTheTintedBlendOfTheSamples)
{
    const RasterKernels& plain = d3d9::detail::plain_raster_kernels();
    Rng rng(71);
    struct Texture {
        int32_t w, h, pitch;
        bool round;
    };
    const Texture textures[] = {
        {64, 64, 64, true}, {33, 20, 36, true}, {50, 40, 50, false}, {1, 9, 1, false}, {37, 1, 40, false}};
    // Turned by about 17, 45 and 70 degrees and scaled a little; along one row; standing still.
    const int32_t steps[][2] = {{62000, -19000}, {46341, 46341}, {-22000, 61600}, {70000, 0}, {0, 0}};
    for (const Texture& t : textures) {
        std::vector<uint32_t> tex(size_t(t.pitch) * t.h);
        for (int32_t y = 0; y < t.h; ++y)
            for (int32_t x = 0; x < t.pitch; ++x) {
                const float d = std::hypot(x + 0.5f - t.w / 2.0f, y + 0.5f - t.h / 2.0f) / (t.w / 2.0f);
                const uint32_t a = !t.round ? rng.next() >> 24 : d >= 1 ? 0 : d > 0.7f ? uint32_t((1 - d) * 850) : 255;
                tex[size_t(y) * t.pitch + x] = a << 24 | (rng.next() & 0xFFFFFFu);
            }
        const int32_t hi_u = (t.w + 1) << 16, hi_v = (t.h + 1) << 16;
        for (int i = 0; i < 60; ++i) {
            const int32_t du = steps[i % 5][0], dv = steps[i % 5][1];
            const int32_t u0 = int32_t(rng.below(uint32_t(hi_u + 65537))) - 65536;
            const int32_t v0 = int32_t(rng.below(uint32_t(hi_v + 65537))) - 65536;
            const int32_t n_max = std::min(room(u0, du, hi_u, 300), room(v0, dv, hi_v, 300));
            const int32_t n = i % 4 == 0 ? n_max : 1 + int32_t(rng.below(uint32_t(n_max)));
            std::vector<uint32_t> target(static_cast<size_t>(n));
            for (uint32_t& p : target)
                p = rng.next();
            for (uint32_t colour : {0xFFFFFFFFu, 0xC0FFFFFFu, 0xA0FF8040u})
                for (uint32_t m : {0u, 0xFF000000u})
                    for (uint32_t store_or : {0u, 0xFF000000u}) {
                        std::vector<uint32_t> samples(static_cast<size_t>(n)), want = target;
                        plain.bilinear_step(samples.data(), tex.data(), t.pitch, t.w, t.h, m, u0, du, v0, dv, n);
                        plain.blend_src_alpha_tinted(want.data(), want.data(), samples.data(), n, store_or, colour);
                        for (const RasterKernels* k : backends()) {
                            std::vector<uint32_t> got = target;
                            k->bilinear_step_blend(got.data(), tex.data(), t.pitch, t.w, t.h, m, u0, du, v0, dv, n,
                                                   store_or, colour);
                            ASSERT_EQ(got, want) << k->name << " w " << t.w << " case " << i << " n " << n << " colour "
                                                 << std::hex << colour << " or " << m << " store " << store_or;
                        }
                    }
        }
    }
}

// Steps so long that seven of them wrap a 32-bit coordinate: the first and the eighth sample of a
// block then both lie inside a wide texture while the ones between them are far past its edge,
// where only clamping keeps the reads inside. Steps of 2^28 wrap eight of them to half the range:
// every other block lies inside the texture again after one that does not.
TEST(SteppedBilinearTest, StepsThatWrapTheCoordinatesAreClampedLikeAnyOther)
{
    const RasterKernels& plain = d3d9::detail::plain_raster_kernels();
    struct Case {
        int32_t w, du, n;
        std::vector<int32_t> u0;
    };
    const Case cases[] = {
        // 7 du wraps to 3; past the blend's span buffer of 256 samples.
        {16384, int32_t((uint64_t(1) << 32) / 7 + 1), 300, {32768, 32768 + 65536 * 5}},
        {30000, 1 << 28, 45, {32768, 32768 + 65536 * 7 + 12345}},
    };
    const int32_t h = 2;
    for (const Case& c : cases) {
        std::vector<uint32_t> tex(size_t(c.w) * h);
        Rng rng(5);
        for (uint32_t& p : tex)
            p = rng.next() | 0xFF000000u;
        // Turned (dv 1) and along one texture row (dv 0).
        for (const int32_t dv : {1, 0})
            for (const int32_t u0 : c.u0) {
                std::vector<uint32_t> samples(static_cast<size_t>(c.n)), want(static_cast<size_t>(c.n), 0xFF102030u);
                plain.bilinear_step(samples.data(), tex.data(), c.w, c.w, h, 0, u0, c.du, 32768, dv, c.n);
                plain.blend_src_alpha_tinted(want.data(), want.data(), samples.data(), c.n, 0, 0xFFFFFFFFu);
                for (const RasterKernels* k : backends()) {
                    std::vector<uint32_t> stepped(static_cast<size_t>(c.n));
                    k->bilinear_step(stepped.data(), tex.data(), c.w, c.w, h, 0, u0, c.du, 32768, dv, c.n);
                    EXPECT_EQ(stepped, samples) << k->name << " w " << c.w << " dv " << dv << " u0 " << u0;
                    std::vector<uint32_t> got(static_cast<size_t>(c.n), 0xFF102030u);
                    k->bilinear_step_blend(got.data(), tex.data(), c.w, c.w, h, 0, u0, c.du, 32768, dv, c.n, 0,
                                           0xFFFFFFFFu);
                    EXPECT_EQ(got, want) << k->name << " w " << c.w << " dv " << dv << " u0 " << u0;
                }
            }
    }
}

class RowMixQuadTest : public DeviceTest {
protected:
    // Wider than eight spans of 256 pixels: more columns of rows in use than the rasterizer keeps
    // mixes for.
    void SetUp() override { open(2400, 72, D3DFMT_X8R8G8B8); }
    void TearDown() override
    {
        d3d9::detail::set_row_mixes(true);
        d3d9::set_raster_backend(d3d9::raster_backends().front());
        DeviceTest::TearDown();
    }

    // On every backend, the frame drawn through the row mixes and the span shortcuts has the bytes of
    // the one the general per-pixel loops draw, and the pictures cover much of the target.
    template <class Frame>
    void expect_row_mixes_draw_as_the_general_loops(const Frame& frame, const std::string& what)
    {
        for (const std::string& backend : d3d9::raster_backends()) {
            ASSERT_TRUE(d3d9::set_raster_backend(backend));
            d3d9::detail::set_row_mixes(false);
            d3d9::detail::set_span_shortcuts(false);
            const std::vector<uint32_t> general = frame();
            d3d9::detail::set_row_mixes(true);
            d3d9::detail::set_span_shortcuts(true);
            EXPECT_EQ(frame(), general) << what << " " << backend;
            EXPECT_GT(std::count_if(general.begin(), general.end(), [](uint32_t p) { return p != 0xFF203040u; }), 50000)
                << what << " " << backend;
        }
    }

    // The side of slot i of a row of 50 x 50 pictures: a 120 x 120 slot, one of 51 to 350, or one of
    // 6 to 45 (halved for every other slot: minified by up to sixteen).
    static float slot_side(int i, Rng& r)
    {
        return i % 3 == 0 ? 120.0f : i % 3 == 1 ? float(51 + r.below(300)) : float(6 + r.below(40));
    }

    // Pictures blended over the target, sampled linearly and clamped.
    void blend_linear_clamped()
    {
        dev->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        dev->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        dev->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    }

    // Magnified quads, or minified by up to two texels a pixel (a diary growing out of its button).
    std::vector<uint32_t> frame(const std::vector<IDirect3DTexture9*>& textures, bool minified = false)
    {
        Rng r(61);
        clear(0xFF203040u);
        for (int i = 0; i < 40; ++i) {
            dev->SetTexture(0, textures[r.below(uint32_t(textures.size()))]);
            float sx = float(110 + r.below(500)) / 100, sy = float(101 + r.below(600)) / 100;
            if (minified) {
                sx = float(50 + r.below(50)) / 100;
                sy = float(50 + r.below(50)) / 100;
            }
            // Every eighth quad spans the target; the others land anywhere, some over its edges.
            const bool wide = i % 8 == 0;
            const float x = wide ? -3.25f : float(r.below(2500)) - 60 + float(r.below(4)) / 4;
            const float y = float(r.below(90)) - 20 + float(r.below(8)) / 8;
            const float w = wide ? 2410.0f : float(8 + r.below(400)) * sx,
                        h = float(4 + r.below(minified ? 120 : 40)) * sy;
            const float u0 = float(r.below(5)) / 16 - 0.1f, v0 = float(r.below(5)) / 16 - 0.1f;
            // Any colour, white, or white faded (a diary growing: its picture blended as it rows are lerped).
            const uint32_t pick = r.below(4);
            const uint32_t colour = pick == 0 ? r.next() : pick == 1 ? r.next() | 0xFFFFFFu : 0xFFFFFFFFu;
            draw_quad(x, y, w, h, colour, u0, v0, u0 + 1.2f, v0 + 1.1f);
        }
        return read().argb;
    }
};

TEST_F(RowMixQuadTest, MagnifiedAndMinifiedQuadsDrawTheSameWithSharedRowMixes)
{
    Rng rng(59);
    auto random = [&](size_t n) {
        std::vector<uint32_t> px(n);
        for (uint32_t& p : px)
            p = rng.next();
        return px;
    };
    // One texel, a narrow sprite, X8 texels (alpha OR-ed in), a texture wider than a span, and an
    // opaque picture with transparent holes.
    std::vector<uint32_t> picture = random(320 * 40);
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = i % 320 < 300 ? picture[i] | 0xFF000000u : picture[i] & 0xFFFFFFu;
    std::vector<IDirect3DTexture9*> textures = {
        texture(1, 1, random(1)),      texture(7, 5, random(35)),       texture(40, 3, random(120), D3DFMT_X8R8G8B8),
        texture(300, 6, random(1800)), texture(640, 90, random(57600)), texture(320, 40, picture)};
    blend_linear_clamped();
    for (const std::string& backend : d3d9::raster_backends()) {
        ASSERT_TRUE(d3d9::set_raster_backend(backend));
        for (bool minified : {false, true}) {
            d3d9::detail::set_row_mixes(false);
            const std::vector<uint32_t> general = frame(textures, minified);
            d3d9::detail::set_row_mixes(true);
            const std::vector<uint32_t> shared = frame(textures, minified);
            EXPECT_EQ(shared, general) << backend << (minified ? " minified" : "");
            EXPECT_GT(std::count_if(general.begin(), general.end(), [](uint32_t p) { return p != 0xFF203040u; }), 50000)
                << backend;
        }
    }
    for (IDirect3DTexture9* t : textures)
        t->Release();
}

// A diary growing out of its button and shrinking back: an opaque picture with transparent holes,
// faded, scaled by less than two either way, mirrored, across chunk edges (rows of 255, 256, 257,
// 513 and 2048 pixels and more), its rows running past the picture and the target. Whole rows at
// once, chunk by chunk through shared row mixes, and the general per-pixel loops give the same bytes.
TEST_F(RowMixQuadTest, FadedPicturesGrowingAndShrinkingDrawTheSameRowByRow)
{
    Rng rng(131);
    std::vector<uint32_t> px(700 * 60);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = (i % 700) % 97 < 90 ? rng.next() | 0xFF000000u : rng.next() & 0x00FFFFFFu;
    IDirect3DTexture9* picture = texture(700, 60, px);
    dev->SetTexture(0, picture);
    blend_linear_clamped();
    const float widths[] = {255, 256, 257, 513, 700, 1117, 2048, 2049, 380.5f};
    const auto frame = [&] {
        clear(0xFF203040u);
        Rng r(137);
        for (int i = 0; i < 36; ++i) {
            const float w = widths[i % 9], h = float(20 + r.below(100));
            const float x = float(r.below(400)) - 100 + float(r.below(4)) / 4, y = float(r.below(60)) - 30;
            const uint32_t colour = (r.below(256) << 24) | (i % 4 == 3 ? r.next() & 0xFFFFFFu : 0xFFFFFFu);
            const float u0 = float(r.below(8)) / 32 - 0.1f, v0 = float(r.below(8)) / 32 - 0.1f;
            if (i % 3 == 1)
                draw_quad(x, y, w, h, colour, u0 + 1, v0, u0, v0 + 1); // mirrored
            else
                draw_quad(x, y, w, h, colour, u0, v0, u0 + 1, v0 + 1);
        }
        return read().argb;
    };
    for (const std::string& backend : d3d9::raster_backends()) {
        ASSERT_TRUE(d3d9::set_raster_backend(backend));
        d3d9::detail::set_row_mixes(false);
        d3d9::detail::set_span_shortcuts(false);
        const std::vector<uint32_t> general = frame();
        d3d9::detail::set_row_mixes(true);
        const std::vector<uint32_t> chunked = frame();
        d3d9::detail::set_span_shortcuts(true);
        EXPECT_EQ(chunked, general) << backend;
        EXPECT_EQ(frame(), general) << backend;
    }
    d3d9::detail::set_span_shortcuts(true);
    picture->Release();
}

// Pictures fitted into slots (an inventory's 50 x 50 pictures in 120 x 120 slots, other scales up
// to a few times, and a dock's resting items, minified by two to sixteen): the texture alone, times
// white or faded, with transparent texels, as wide as a chunk or wider, over the target's edges; a
// picture of one colour (the placeholder of an item without one) and one whose rows repeat in
// runs, some rows differing from the last in their first or last texel alone. Whole rows at once through shared row mixes and the general per-pixel
// loops give the same bytes.
TEST_F(RowMixQuadTest, PicturesAloneScaledIntoSlotsDrawTheSameRowByRow)
{
    Rng rng(151);
    std::vector<uint32_t> px(50 * 50), flat(50 * 50, 0xFFFF0000u), runs(50 * 50);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = i % 11 < 9 ? rng.next() | 0xFF000000u : rng.next() & 0x80FFFFFFu;
    for (size_t y = 0; y < 50; ++y)
        for (size_t x = 0; x < 50; ++x) {
            const size_t from = y % 4 == 0 ? y : y - 1; // runs of four equal rows...
            runs[y * 50 + x] = y % 4 == 0 ? px[from * 50 + x] : runs[from * 50 + x];
        }
    for (size_t y = 5; y < 50; y += 8)
        runs[y * 50 + (y % 16 == 5 ? 0 : 49)] ^= 0x01000001u; // ...broken by one texel at an end
    std::vector<IDirect3DTexture9*> pictures = {texture(50, 50, px), texture(50, 50, flat), texture(50, 50, runs)};
    blend_linear_clamped();
    const struct {
        const char* name;
        DWORD op;
    } combines[] = {{"times white", D3DTOP_MODULATE}, {"alone", D3DTOP_SELECTARG1}};
    const auto frame = [&] {
        clear(0xFF203040u);
        Rng r(157);
        for (int i = 0; i < 24; ++i) {
            const float side = slot_side(i, r);
            const float x = float(r.below(2400)) - 100 + float(r.below(4)) / 4, y = float(r.below(60)) - 40;
            dev->SetTexture(0, pictures[size_t(i) % pictures.size()]);
            draw_quad(x, y, side, i % 2 ? side : side / 2, i % 4 == 3 ? 0x80FFFFFFu : 0xFFFFFFFFu);
        }
        return read().argb;
    };
    for (const auto& c : combines) {
        dev->SetTextureStageState(0, D3DTSS_COLOROP, c.op);
        dev->SetTextureStageState(0, D3DTSS_ALPHAOP, c.op);
        expect_row_mixes_draw_as_the_general_loops(frame, c.name);
    }
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    for (IDirect3DTexture9* t : pictures)
        t->Release();
}

// Pictures fitted into slots (and a dock's resting items) that are copied rather than blended:
// opaque pictures (one colour, rows repeating in runs, every texel different) alone, times white or
// tinted by an opaque colour with blending on, and pictures with transparent texels with blending
// off, onto targets with and without alpha. Whole rows at once through shared row mixes and the general per-pixel loops give
// the same bytes.
TEST_F(RowMixQuadTest, CopiedPicturesScaledIntoSlotsDrawTheSameRowByRow)
{
    Rng rng(163);
    std::vector<uint32_t> px(50 * 50), flat(50 * 50, 0xFFFF0000u), runs(50 * 50), holes(50 * 50);
    for (size_t i = 0; i < px.size(); ++i) {
        px[i] = rng.next() | 0xFF000000u;
        holes[i] = i % 7 < 5 ? px[i] : px[i] & 0x40FFFFFFu;
    }
    for (size_t y = 0; y < 50; ++y)
        for (size_t x = 0; x < 50; ++x)
            runs[y * 50 + x] = px[(y - y % 3) * 50 + x]; // runs of three equal rows
    const struct {
        const char* name;
        D3DFORMAT target;
        bool blending;
        DWORD op;
        uint32_t colour;
    } cases[] = {
        {"opaque alone", D3DFMT_X8R8G8B8, true, D3DTOP_SELECTARG1, 0xFFFFFFFFu},
        {"opaque times white", D3DFMT_X8R8G8B8, true, D3DTOP_MODULATE, 0xFFFFFFFFu},
        {"opaque tinted", D3DFMT_X8R8G8B8, true, D3DTOP_MODULATE, 0xFFC08040u},
        {"opaque tinted, alpha target", D3DFMT_A8R8G8B8, true, D3DTOP_MODULATE, 0xFFC08040u},
        {"opaque alone, alpha target", D3DFMT_A8R8G8B8, true, D3DTOP_SELECTARG1, 0xFFFFFFFFu},
        {"unblended faded", D3DFMT_X8R8G8B8, false, D3DTOP_MODULATE, 0x80FFFFFFu},
        {"unblended, alpha target", D3DFMT_A8R8G8B8, false, D3DTOP_MODULATE, 0x80C0FFFFu},
        {"unblended alone, alpha target", D3DFMT_A8R8G8B8, false, D3DTOP_SELECTARG1, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        close();
        open(2400, 72, c.target);
        std::vector<IDirect3DTexture9*> pictures = {texture(50, 50, px), texture(50, 50, flat), texture(50, 50, runs)};
        if (!c.blending)
            pictures.push_back(texture(50, 50, holes));
        blend_linear_clamped();
        dev->SetRenderState(D3DRS_ALPHABLENDENABLE, c.blending ? 1 : 0);
        dev->SetTextureStageState(0, D3DTSS_COLOROP, c.op);
        dev->SetTextureStageState(0, D3DTSS_ALPHAOP, c.op);
        const auto frame = [&] {
            clear(0xFF203040u);
            Rng r(167);
            for (int i = 0; i < 24; ++i) {
                const float side = slot_side(i, r);
                const float x = float(r.below(2400)) - 100 + float(r.below(4)) / 4, y = float(r.below(60)) - 40;
                dev->SetTexture(0, pictures[size_t(i) % pictures.size()]);
                draw_quad(x, y, side, i % 2 ? side : side / 2, c.colour);
            }
            return read().argb;
        };
        expect_row_mixes_draw_as_the_general_loops(frame, c.name);
        for (IDirect3DTexture9* t : pictures)
            t->Release();
    }
}

// Pictures drawn scaled, then changed, then drawn scaled again: a flat picture given rows of
// their own through a lock of the whole level, one row of it changed through a lock of a
// rectangle, one given new texels by UpdateTexture, and a render target drawn into between the
// draws. The second draws show the new texels: whole rows through shared row mixes and the general
// per-pixel loops give the same bytes.
TEST_F(RowMixQuadTest, PicturesChangedBetweenScaledDrawsDrawTheirNewTexels)
{
    auto lock_and = [](IDirect3DTexture9* t, const RECT* area, auto write) {
        D3DLOCKED_RECT lr{};
        ASSERT_EQ(t->LockRect(0, &lr, area, 0), D3D_OK);
        write(static_cast<uint8_t*>(lr.pBits), lr.Pitch);
        ASSERT_EQ(t->UnlockRect(0), D3D_OK);
    };
    auto fill = [&](IDirect3DTexture9* t, uint32_t seed) {
        Rng r(seed);
        lock_and(t, nullptr, [&](uint8_t* bits, INT pitch) {
            for (int y = 0; y < 50; ++y)
                for (int x = 0; x < 50; ++x)
                    reinterpret_cast<uint32_t*>(bits + y * pitch)[x] = seed == 0 ? 0xFF40C080u : r.next() | 0xFF000000u;
        });
    };
    const std::vector<uint32_t> flat(50 * 50, 0xFF40C080u);
    IDirect3DTexture9* locked = texture(50, 50, flat);
    IDirect3DTexture9* one_row = texture(50, 50, flat);
    IDirect3DTexture9* source = texture(50, 50, flat, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM);
    IDirect3DTexture9 *updated = nullptr, *target = nullptr;
    ASSERT_EQ(dev->CreateTexture(50, 50, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &updated, nullptr), D3D_OK);
    ASSERT_EQ(dev->CreateTexture(50, 50, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
              D3D_OK);
    IDirect3DSurface9 *back = nullptr, *drawn = nullptr;
    ASSERT_EQ(dev->GetRenderTarget(0, &back), D3D_OK);
    ASSERT_EQ(target->GetSurfaceLevel(0, &drawn), D3D_OK);
    const std::vector<IDirect3DTexture9*> pictures = {locked, one_row, updated, target};
    blend_linear_clamped();
    const auto draw_all = [&](float y) {
        for (size_t i = 0; i < pictures.size(); ++i) {
            dev->SetTexture(0, pictures[i]);
            const float x = float(i) * 400;
            draw_quad(x, y, 120, 30, 0xFFFFFFFFu);      // magnified
            draw_quad(x + 130, y, 20, 12, 0xFFFFFFFFu); // minified
            draw_quad(x + 160, y, 90, 34, 0x80FFFFFFu); // faded
        }
    };
    const auto frame = [&]() -> std::vector<uint32_t> {
        // Flat at the start of each frame, drawn so, then changed.
        fill(locked, 0);
        fill(one_row, 0);
        EXPECT_EQ(dev->SetRenderTarget(0, drawn), D3D_OK);
        clear(0xFF40C080u);
        EXPECT_EQ(dev->SetRenderTarget(0, back), D3D_OK);
        clear(0xFF203040u);
        fill(source, 0);
        EXPECT_EQ(dev->UpdateTexture(source, updated), D3D_OK);
        draw_all(0);
        fill(locked, 7);
        const RECT row{0, 31, 50, 32};
        lock_and(one_row, &row, [](uint8_t* bits, INT) {
            for (int x = 0; x < 50; ++x)
                reinterpret_cast<uint32_t*>(bits)[x] = 0xFF000000u | uint32_t(x * 0x050301);
        });
        fill(source, 11);
        EXPECT_EQ(dev->UpdateTexture(source, updated), D3D_OK);
        EXPECT_EQ(dev->SetRenderTarget(0, drawn), D3D_OK);
        dev->SetTexture(0, locked);
        draw_quad(0, 0, 50, 25, 0xFFFFFFFFu);
        EXPECT_EQ(dev->SetRenderTarget(0, back), D3D_OK);
        draw_all(36);
        return read().argb;
    };
    for (const std::string& backend : d3d9::raster_backends()) {
        ASSERT_TRUE(d3d9::set_raster_backend(backend));
        d3d9::detail::set_row_mixes(false);
        d3d9::detail::set_span_shortcuts(false);
        const std::vector<uint32_t> general = frame();
        d3d9::detail::set_row_mixes(true);
        d3d9::detail::set_span_shortcuts(true);
        EXPECT_EQ(frame(), general) << backend;
        // The changed pictures differ from the flat ones drawn above them.
        EXPECT_NE(std::vector<uint32_t>(general.begin() + 2400 * 40, general.begin() + 2400 * 41),
                  std::vector<uint32_t>(general.begin() + 2400 * 4, general.begin() + 2400 * 5))
            << backend;
    }
    d3d9::detail::set_span_shortcuts(true);
    drawn->Release();
    back->Release();
    for (IDirect3DTexture9* t : {locked, one_row, updated, source, target})
        t->Release();
}

} // namespace
