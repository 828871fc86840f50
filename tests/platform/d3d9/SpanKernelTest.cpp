// The span kernels of one colour and of stepped point samples against their definitions on every
// backend, and the draws that take them (flat colours over the target, wrapped point samples)
// against the general per-pixel loops, byte for byte.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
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

TEST(ColourBlendKernel, IsTheSourceAlphaBlendOfASpanOfTheColour)
{
    const RasterKernels& plain = d3d9::detail::plain_raster_kernels();
    Rng rng(83);
    for (uint32_t alpha = 0; alpha < 256; ++alpha) {
        const uint32_t colour = (alpha << 24) | (rng.next() & 0xFFFFFFu);
        // Lengths about the blocks of eight and the overlapping last block.
        for (int32_t n : {1, 7, 8, 9, 15, 16, 17, 40, 255}) {
            std::vector<uint32_t> dst(static_cast<size_t>(n));
            for (uint32_t& d : dst)
                d = rng.next();
            const std::vector<uint32_t> src(static_cast<size_t>(n), colour);
            for (uint32_t m : {0u, 0xFF000000u}) {
                std::vector<uint32_t> want(static_cast<size_t>(n));
                plain.blend_src_alpha(want.data(), dst.data(), src.data(), n, m);
                for (const RasterKernels* k : backends()) {
                    std::vector<uint32_t> out(static_cast<size_t>(n)), in_place = dst;
                    k->blend_src_alpha_colour(out.data(), dst.data(), n, m, colour);
                    k->blend_src_alpha_colour(in_place.data(), in_place.data(), n, m, colour);
                    ASSERT_EQ(out, want) << k->name << " alpha " << alpha << " n " << n;
                    ASSERT_EQ(in_place, want) << k->name << " alpha " << alpha << " n " << n << " in place";
                }
            }
        }
    }
}

// A faded picture: texels in runs of opaque ones (the whole block takes the colour's alpha), of
// transparent ones and of any alpha, times white or another colour of each kind of alpha; short
// spans and the long ones of a faded panel (read ahead), in place.
TEST(TintedBlendKernel, IsTheBlendOfTheTexelsProducts)
{
    const RasterKernels& plain = d3d9::detail::plain_raster_kernels();
    Rng rng(109);
    for (uint32_t colour : {0xBFFFFFFFu, 0x00FFFFFFu, 0x01FFFFFFu, 0xFFFFFFFFu, 0x80C0FF10u, 0xFFFEFFFFu}) {
        for (int32_t n : {1, 8, 13, 64, 255, 512, 1603}) {
            std::vector<uint32_t> src(static_cast<size_t>(n)), dst(static_cast<size_t>(n));
            for (int32_t i = 0; i < n; ++i) {
                const uint32_t run = uint32_t(i / 8) % 3;
                src[size_t(i)] = run == 0 ? rng.next() | 0xFF000000u : run == 1 ? rng.next() & 0xFFFFFFu : rng.next();
                dst[size_t(i)] = rng.next();
            }
            std::vector<uint32_t> product(static_cast<size_t>(n)), want(static_cast<size_t>(n));
            plain.modulate_const(product.data(), src.data(), n, colour);
            for (uint32_t m : {0u, 0xFF000000u}) {
                plain.blend_src_alpha(want.data(), dst.data(), product.data(), n, m);
                for (const RasterKernels* k : backends()) {
                    std::vector<uint32_t> out = dst;
                    k->blend_src_alpha_tinted(out.data(), out.data(), src.data(), n, m, colour);
                    ASSERT_EQ(out, want) << k->name << " colour " << std::hex << colour << std::dec << " n " << n;
                }
            }
        }
    }
}

// A faded picture scaled through shared row mixes: two mixed rows with runs opaque in both, in one
// only, transparent in both and of any alpha, lerped, tinted and blended in place, onto one target
// row or onto two rows at once by two weights.
TEST(LerpTintedBlendKernel, IsTheTintedBlendOfTheLerpOfTwoRows)
{
    const RasterKernels& plain = d3d9::detail::plain_raster_kernels();
    Rng rng(127);
    for (uint32_t colour : {0xBFFFFFFFu, 0x00FFFFFFu, 0x01FFFFFFu, 0xFFFFFFFFu, 0x80C0FF10u, 0xFFFEFFFFu}) {
        for (int32_t n : {1, 7, 8, 9, 13, 64, 255}) {
            std::vector<uint32_t> a(static_cast<size_t>(n)), b(static_cast<size_t>(n)), dst(static_cast<size_t>(n));
            for (int32_t i = 0; i < n; ++i) {
                // Runs of eight: opaque, opaque over any, both transparent, any, transparent over opaque.
                const uint32_t run = uint32_t(i / 8) % 5;
                a[size_t(i)] = run == 2 || run == 4 ? rng.next() & 0xFFFFFFu
                               : run == 3           ? rng.next()
                                                    : rng.next() | 0xFF000000u;
                b[size_t(i)] = run == 0 || run == 4 ? rng.next() | 0xFF000000u
                               : run == 2           ? rng.next() & 0xFFFFFFu
                                                    : rng.next();
                dst[size_t(i)] = rng.next();
            }
            // The second row of a pair: another target, lerped by another weight (or the same).
            std::vector<uint32_t> dst1(static_cast<size_t>(n));
            for (uint32_t& d : dst1)
                d = rng.next();
            const uint32_t weights[] = {0u, 1u, 77u, 128u, 255u};
            for (size_t w = 0; w < std::size(weights); ++w) {
                const uint32_t f = weights[w], f1 = weights[(w + 2) % std::size(weights)];
                auto expected = [&](const std::vector<uint32_t>& target, uint32_t by, uint32_t m) {
                    std::vector<uint32_t> lerped(static_cast<size_t>(n)), want = target;
                    plain.lerp_spans(lerped.data(), a.data(), b.data(), by, n);
                    plain.blend_src_alpha_tinted(want.data(), want.data(), lerped.data(), n, m, colour);
                    return want;
                };
                for (uint32_t m : {0u, 0xFF000000u}) {
                    const std::vector<uint32_t> want = expected(dst, f, m), want1 = expected(dst1, f1, m);
                    for (const RasterKernels* k : backends()) {
                        const std::string where = std::string(k->name) + " colour " + std::to_string(colour) + " n " +
                                                  std::to_string(n) + " f " + std::to_string(f);
                        std::vector<uint32_t> out = dst, out1 = dst1;
                        k->lerp_blend_tinted(out.data(), a.data(), b.data(), f, n, m, colour);
                        ASSERT_EQ(out, want) << where;
                        out = dst;
                        k->lerp_blend_tinted_pair(out.data(), out1.data(), a.data(), b.data(), f, f1, n, m, colour);
                        ASSERT_EQ(out, want) << where << " pair";
                        ASSERT_EQ(out1, want1) << where << " pair, second row by " << f1;
                    }
                }
            }
        }
    }
}

// Point samples stepped along a span, among the rows of one primitive, and along one row as
// planned once for the rows of a scaled rectangle (by windows of eight texels or texel by texel).
TEST(PointStepKernel, IsTheTexelAtEverySteppedCoordinateWrittenOrBlended)
{
    const RasterKernels& plain = d3d9::detail::plain_raster_kernels();
    // Rows narrower than a window of eight, between eight and sixteen, and wide; each texture as
    // wide as its pitch, so that a window read past a row's end would leave the row.
    const int32_t h = 9;
    Rng rng(89);
    const auto plan = std::make_unique<d3d9::detail::PointRowPlan>();
    // Magnified, 1:1, minified by 1.07 (eight samples over eight or nine texels), 1.3, 1.9, 2.3 and
    // 2.5 texels (windows of eight, of sixteen, on the edge of sixteen, a gather), backwards, and
    // turned across the rows.
    struct Step {
        int32_t du, dv;
    };
    const Step steps[] = {{4000, 0},   {40000, 0},  {65536, 0},  {70000, 0},    {85000, 0},     {126000, 0},
                          {150000, 0}, {163840, 0}, {-70000, 0}, {50000, 9000}, {-60000, -7000}};
    for (int32_t w : {5, 8, 12, 61}) {
        // Texels in runs of opaque, transparent and any alpha (the blend's shortcuts).
        std::vector<uint32_t> tex(size_t(w) * h);
        for (size_t t = 0; t < tex.size(); ++t) {
            const uint32_t run = uint32_t(t / 8) % 3;
            tex[t] = run == 0 ? rng.next() | 0xFF000000u : run == 1 ? rng.next() & 0xFFFFFFu : rng.next();
        }
        for (const Step& s : steps)
            for (int i = 0; i < 60; ++i) {
                // Starts over the whole texture (its first and last texels among them), then the
                // longest span that stays inside it and a length up to it.
                const int64_t hi_u = int64_t(w) << 16, hi_v = int64_t(h) << 16;
                const int64_t u0 = i == 0 ? 0 : i == 1 ? hi_u - 1 : rng.below(uint32_t(hi_u));
                const int64_t v0 = i == 2 ? hi_v - 1 : rng.below(uint32_t(hi_v));
                auto room = [](int64_t c, int64_t d, int64_t hi) {
                    return d == 0 ? 300 : d > 0 ? (hi - 1 - c) / d + 1 : c / -d + 1;
                };
                const int32_t n_max = int32_t(std::min<int64_t>({300, room(u0, s.du, hi_u), room(v0, s.dv, hi_v)}));
                const int32_t n = i % 4 == 0 ? n_max : 1 + int32_t(rng.below(uint32_t(n_max)));
                std::vector<uint32_t> want(static_cast<size_t>(n));
                for (int32_t k = 0; k < n; ++k)
                    want[size_t(k)] =
                        tex[size_t((v0 + int64_t(k) * s.dv) >> 16) * w + size_t((u0 + int64_t(k) * s.du) >> 16)];
                for (uint32_t m : {0u, 0xFF000000u}) {
                    std::vector<uint32_t> expect = want;
                    for (uint32_t& e : expect)
                        e |= m;
                    // Blended onto a target: blend_src_alpha of the samples, | the target's mask.
                    std::vector<uint32_t> target(static_cast<size_t>(n)), blended(static_cast<size_t>(n));
                    for (uint32_t& t : target)
                        t = rng.next();
                    // An X8 target's alpha, or none.
                    const uint32_t store_or = m ^ 0xFF000000u;
                    plain.blend_src_alpha(blended.data(), target.data(), expect.data(), n, store_or);
                    for (const RasterKernels* k : backends()) {
                        std::vector<uint32_t> out(static_cast<size_t>(n)), onto = target;
                        k->point_step(out.data(), tex.data(), w, w, m, uint32_t(u0), uint32_t(s.du), uint32_t(v0),
                                      uint32_t(s.dv), n);
                        ASSERT_EQ(out, expect)
                            << k->name << " w " << w << " du " << s.du << " dv " << s.dv << " case " << i;
                        k->point_step_blend(onto.data(), tex.data(), w, w, m, uint32_t(u0), uint32_t(s.du),
                                            uint32_t(v0), uint32_t(s.dv), n, store_or);
                        ASSERT_EQ(onto, blended)
                            << k->name << " w " << w << " du " << s.du << " dv " << s.dv << " case " << i << " blended";
                        // Among the rows of one primitive (a row of one sample after it).
                        std::vector<uint32_t> in_rows(static_cast<size_t>(n) + 1), in_rows_onto = target;
                        in_rows_onto.push_back(target[0]);
                        for (const bool blend : {false, true}) {
                            std::vector<uint32_t>& into = blend ? in_rows_onto : in_rows;
                            const d3d9::detail::PointRow rows[2] = {{into.data(), uint32_t(u0), uint32_t(v0), n},
                                                                    {into.data() + n, uint32_t(u0), uint32_t(v0), 1}};
                            k->point_rows(rows, 2, tex.data(), w, w, m, uint32_t(s.du), uint32_t(s.dv),
                                          blend ? store_or : 0, blend);
                            const std::vector<uint32_t>& want_rows = blend ? blended : expect;
                            ASSERT_TRUE(std::equal(want_rows.begin(), want_rows.end(), into.begin()))
                                << k->name << " w " << w << " du " << s.du << " dv " << s.dv << " case " << i
                                << " among rows, blended " << blend;
                            ASSERT_EQ(into.back(), want_rows.front()) << k->name << " the row of one sample";
                        }
                        if (s.dv != 0)
                            continue;
                        // Along one row, planned once.
                        d3d9::detail::plan_point_row(*plan, w, uint32_t(u0), uint32_t(s.du), n);
                        const uint32_t* row = tex.data() + size_t(v0 >> 16) * size_t(w);
                        // Two rows of the plan in one call: each its own.
                        std::vector<uint32_t> planned(static_cast<size_t>(n)), planned2 = planned;
                        std::vector<uint32_t> planned_onto = target, planned_onto2 = target;
                        const d3d9::detail::PlannedRow written[2] = {{planned.data(), row}, {planned2.data(), row}};
                        k->planned_point_rows(written, 2, *plan, m, 0, false);
                        ASSERT_EQ(planned, expect) << k->name << " w " << w << " du " << s.du << " case " << i
                                                   << " planned, windows " << plan->windows;
                        ASSERT_EQ(planned2, expect) << k->name << " the second planned row";
                        const d3d9::detail::PlannedRow onto_rows[2] = {{planned_onto.data(), row},
                                                                       {planned_onto2.data(), row}};
                        k->planned_point_rows(onto_rows, 2, *plan, m, store_or, true);
                        ASSERT_EQ(planned_onto, blended) << k->name << " w " << w << " du " << s.du << " case " << i
                                                         << " planned and blended, windows " << plan->windows;
                        ASSERT_EQ(planned_onto2, blended) << k->name << " the second planned and blended row";
                    }
                }
            }
    }
}

// The two halves of a quad's row in one pass: each piece exactly as point_step writes it or
// point_step_blend blends it, whatever their lengths about the blocks of eight (the block across
// the meeting point takes both), steps and rows.
TEST(PointStepPairKernel, IsEachPieceAsTheSingleKernelsGiveIt)
{
    const RasterKernels& plain = d3d9::detail::plain_raster_kernels();
    const int32_t h = 9;
    Rng rng(131);
    struct Steps {
        int32_t du_a, dv_a, du_b, dv_b;
    };
    // The same step on both (a scaled quad), one off by a unit of the last place, backwards, turned,
    // and one piece along a row beside a turned one.
    const Steps steps[] = {{50000, 0, 50000, 0},   {50000, 0, 50001, 0},       {85000, 0, 85000, 0},
                           {-60000, 0, -60000, 0}, {40000, 9000, 40000, 9000}, {55000, 0, 30000, -7000}};
    const int32_t lengths[] = {1, 3, 7, 8, 9, 13, 16, 40};
    for (int32_t w : {5, 12, 61}) {
        std::vector<uint32_t> tex(size_t(w) * h);
        for (size_t t = 0; t < tex.size(); ++t) {
            const uint32_t run = uint32_t(t / 8) % 3;
            tex[t] = run == 0 ? rng.next() | 0xFF000000u : run == 1 ? rng.next() & 0xFFFFFFu : rng.next();
        }
        const int64_t hi_u = int64_t(w) << 16, hi_v = int64_t(h) << 16;
        // A start from which n steps stay inside the texture.
        auto start = [&](int64_t d, int64_t hi, int32_t n) {
            const int64_t reach = d * (n - 1), lo = reach < 0 ? -reach : 0, top = reach > 0 ? hi - 1 - reach : hi - 1;
            return uint32_t(lo + int64_t(rng.below(uint32_t(std::max<int64_t>(1, top - lo + 1)))));
        };
        for (const Steps& s : steps)
            for (int32_t na : lengths)
                for (int32_t nb : lengths) {
                    // Long pieces only where their steps stay inside the texture.
                    if (int64_t(std::abs(s.du_a)) * (na - 1) >= hi_u || int64_t(std::abs(s.du_b)) * (nb - 1) >= hi_u ||
                        int64_t(std::abs(s.dv_a)) * (na - 1) >= hi_v || int64_t(std::abs(s.dv_b)) * (nb - 1) >= hi_v)
                        continue;
                    const d3d9::detail::PointPiece a{start(s.du_a, hi_u, na), uint32_t(s.du_a), start(s.dv_a, hi_v, na),
                                                     uint32_t(s.dv_a), na};
                    const d3d9::detail::PointPiece b{start(s.du_b, hi_u, nb), uint32_t(s.du_b), start(s.dv_b, hi_v, nb),
                                                     uint32_t(s.dv_b), nb};
                    const size_t n = size_t(na + nb);
                    std::vector<uint32_t> target(n);
                    for (uint32_t& t : target)
                        t = rng.next();
                    for (uint32_t m : {0u, 0xFF000000u})
                        for (bool blend : {false, true}) {
                            // An X8 target's alpha, or none.
                            const uint32_t store_or = m ^ 0xFF000000u;
                            std::vector<uint32_t> want = target;
                            if (blend) {
                                plain.point_step_blend(want.data(), tex.data(), w, w, m, a.u0, a.du, a.v0, a.dv, na,
                                                       store_or);
                                plain.point_step_blend(want.data() + na, tex.data(), w, w, m, b.u0, b.du, b.v0, b.dv,
                                                       nb, store_or);
                            } else {
                                plain.point_step(want.data(), tex.data(), w, w, m | store_or, a.u0, a.du, a.v0, a.dv,
                                                 na);
                                plain.point_step(want.data() + na, tex.data(), w, w, m | store_or, b.u0, b.du, b.v0,
                                                 b.dv, nb);
                            }
                            for (const RasterKernels* k : backends()) {
                                std::vector<uint32_t> got = target;
                                k->point_step_pair(got.data(), tex.data(), w, w, m, a, b, store_or, blend);
                                ASSERT_EQ(got, want) << k->name << " w " << w << " du " << s.du_a << "/" << s.du_b
                                                     << " lengths " << na << "+" << nb << " blend " << blend;
                            }
                        }
                }
    }
}

class ShortcutDrawTest : public DeviceTest {
protected:
    void SetUp() override { open(320, 200, D3DFMT_A8R8G8B8); }
    void TearDown() override
    {
        d3d9::detail::set_span_shortcuts(true);
        d3d9::set_raster_backend(d3d9::raster_backends().front());
        DeviceTest::TearDown();
    }

    // The same frame with the shortcuts and with the general loops, on every backend.
    template <class Frame>
    void expect_same(Frame frame)
    {
        for (const std::string& backend : d3d9::raster_backends()) {
            ASSERT_TRUE(d3d9::set_raster_backend(backend));
            d3d9::detail::set_span_shortcuts(false);
            const std::vector<uint32_t> general = frame();
            d3d9::detail::set_span_shortcuts(true);
            EXPECT_EQ(frame(), general) << backend;
        }
    }

    // A background of random texels, one per pixel, copied over the target.
    void background(IDirect3DTexture9* noise)
    {
        dev->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
        dev->SetTexture(0, noise);
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        draw_quad(0, 0, 320, 200, 0xFFFFFFFFu);
    }

    IDirect3DTexture9* noise()
    {
        Rng rng(97);
        std::vector<uint32_t> px(320 * 200);
        for (uint32_t& p : px)
            p = rng.next();
        return texture(320, 200, px);
    }
};

// The darkening of an open diary and other fills: flat colours of every kind of alpha blended over
// the target, without a texture (white, times the colour) and without a stage (the colour alone),
// with Gouraud quads among them.
TEST_F(ShortcutDrawTest, FlatColoursOverTheTargetMatchTheGeneralLoops)
{
    const uint32_t alphas[] = {0, 1, 75, 128, 191, 254, 255};
    for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8}) {
        close();
        open(320, 200, format);
        IDirect3DTexture9* bg = noise();
        for (bool no_stage : {false, true})
            expect_same([&] {
                background(bg);
                dev->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
                dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
                dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
                dev->SetTexture(0, nullptr);
                dev->SetTextureStageState(0, D3DTSS_COLOROP, no_stage ? D3DTOP_DISABLE : D3DTOP_MODULATE);
                dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
                dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
                dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
                dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
                dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
                Rng r(101);
                for (int i = 0; i < 30; ++i) {
                    const uint32_t colour = (alphas[i % 7] << 24) | (r.next() & 0xFFFFFFu);
                    const float x = float(r.below(360)) - 20, y = float(r.below(240)) - 20;
                    // The third darkens the whole target.
                    const bool whole = i == 2;
                    const float w = whole ? 320.0f : float(1 + r.below(200)),
                                h = whole ? 200.0f : float(1 + r.below(120));
                    TlVertex v[4];
                    quad(v, whole ? 0 : x, whole ? 0 : y, w, h, colour);
                    if (i % 5 == 4)
                        for (TlVertex& c : v)
                            c.diffuse = r.next();
                    EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TlVertex)), D3D_OK);
                }
                return read().argb;
            });
        bg->Release();
    }
}

// Take effects: translucent and opaque pictures point-sampled under clamping, scaled, mirrored and
// turned, their coordinates inside the picture or running past it, blended over the target or
// copied, through the texture alone or times white.
TEST_F(ShortcutDrawTest, ClampedPointSamplesBlendTheSameStraightOntoTheTarget)
{
    Rng rng(113);
    std::vector<uint32_t> px(40 * 24);
    for (size_t i = 0; i < px.size(); ++i) {
        const uint32_t run = uint32_t(i / 8) % 3;
        px[i] = run == 0 ? rng.next() | 0xFF000000u : run == 1 ? rng.next() & 0xFFFFFFu : rng.next();
    }
    for (D3DFORMAT target : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8}) {
        close();
        open(320, 200, target);
        IDirect3DTexture9* bg = noise();
        IDirect3DTexture9* pictures[] = {texture(40, 24, px), texture(40, 24, px, D3DFMT_X8R8G8B8), texture(5, 3, px)};
        for (bool blend : {true, false})
            for (bool times_white : {false, true})
                expect_same([&] {
                    background(bg);
                    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, blend ? 1 : 0);
                    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
                    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
                    const DWORD op = times_white ? D3DTOP_MODULATE : D3DTOP_SELECTARG1;
                    dev->SetTextureStageState(0, D3DTSS_COLOROP, op);
                    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
                    dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
                    dev->SetTextureStageState(0, D3DTSS_ALPHAOP, op);
                    dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
                    dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
                    dev->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
                    dev->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
                    dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
                    dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
                    Rng r(127);
                    for (int i = 0; i < 45; ++i) {
                        dev->SetTexture(0, pictures[size_t(i) % 3]);
                        // Anywhere, inside the picture; the last nine, side by side in a grid so
                        // that nothing covers them, run past its far edge, or past both.
                        const bool last = i >= 36;
                        const int cell = i - 36;
                        float x = float(r.below(360)) - 20, y = float(r.below(240)) - 20;
                        float w = float(2 + r.below(200)), h = float(2 + r.below(120));
                        if (last) {
                            x = float(cell % 3 * 107 + 2);
                            y = float(cell / 3 * 66 + 2);
                            w = float(40 + r.below(60));
                            h = float(20 + r.below(40));
                        }
                        float from = float(r.below(30)) / 100, to = 1 - float(r.below(30)) / 100;
                        if (last)
                            to += 0.2f + float(r.below(40)) / 100;
                        if (last && cell % 4 == 3)
                            from -= 0.4f;
                        if (i % 3 == 1) // mirrored
                            std::swap(from, to);
                        TlVertex v[4];
                        quad(v, x, y, w, h, 0xFFFFFFFFu, from, from, to, to);
                        if (i % 5 == 2) { // turned about the quad's centre, a little in the grid
                            const float turn = last ? 0.15f : 0.2f + float(r.below(300)) / 100;
                            const float cx = x + w / 2, cy = y + h / 2;
                            for (TlVertex& c : v) {
                                const float dx = c.x - cx, dy = c.y - cy;
                                c.x = cx + dx * std::cos(turn) - dy * std::sin(turn);
                                c.y = cy + dx * std::sin(turn) + dy * std::cos(turn);
                            }
                        }
                        EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TlVertex)), D3D_OK);
                    }
                    return read().argb;
                });
        for (IDirect3DTexture9* t : pictures)
            t->Release();
        bg->Release();
    }
}

// The 3-D animations' pictures: point samples under wrapping, on textures of odd and of power-of-two
// sizes, at one texel per pixel, scaled, mirrored, turned and repeated many times over, with
// coordinates far below zero.
TEST_F(ShortcutDrawTest, WrappedPointSamplesMatchTheGeneralLoops)
{
    Rng rng(103);
    auto random = [&](size_t n) {
        std::vector<uint32_t> px(n);
        for (uint32_t& p : px)
            p = rng.next();
        return px;
    };
    std::vector<IDirect3DTexture9*> textures = {texture(1, 1, random(1)), texture(3, 5, random(15)),
                                                texture(40, 12, random(480)), texture(32, 16, random(512)),
                                                texture(61, 30, random(1830), D3DFMT_X8R8G8B8)};
    IDirect3DTexture9* bg = noise();
    expect_same([&] {
        background(bg);
        dev->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        dev->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
        dev->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
        dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        Rng r(107);
        const float widths[] = {1, 3, 40, 32, 61};
        for (int i = 0; i < 60; ++i) {
            dev->SetTexture(0, textures[size_t(i) % textures.size()]);
            const float x = float(r.below(360)) - 20, y = float(r.below(240)) - 20;
            float w = float(2 + r.below(220)), h = float(2 + r.below(140));
            // Coordinates from far below zero, over a fraction of the texture up to 40 repeats,
            // forwards or mirrored; every fourth quad repeats the texture at one texel per pixel
            // from a texel's edge, so that samples land on the wrap itself.
            float from = float(r.below(8000)) / 100 - 60;
            float span = float(r.below(4000)) / 100 * (i % 3 == 1 ? -1.0f : 1.0f);
            if (i % 4 == 0) {
                const float tw = widths[size_t(i) % 5], k = float(1 + r.below(6));
                w = tw * k;
                from = -0.5f / tw - float(r.below(4));
                span = k;
            }
            const uint32_t colour = i % 2 ? 0xFFFFFFFFu : r.next();
            TlVertex v[4];
            quad(v, x, y, w, h, colour, from, from / 2, from + span, from / 2 + span / 3);
            if (i % 5 == 2) { // turned about the quad's centre
                const float turn = 0.2f + float(r.below(300)) / 100, cx = x + w / 2, cy = y + h / 2;
                for (TlVertex& c : v) {
                    const float dx = c.x - cx, dy = c.y - cy;
                    c.x = cx + dx * std::cos(turn) - dy * std::sin(turn);
                    c.y = cy + dx * std::sin(turn) + dy * std::cos(turn);
                }
            }
            EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TlVertex)), D3D_OK);
        }
        return read().argb;
    });
    for (IDirect3DTexture9* t : textures)
        t->Release();
    bg->Release();
}

} // namespace
