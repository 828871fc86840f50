// The AVX2 kernels' shortcuts (pair loads for rotated spans, the texel window for stretched ones,
// the overlapping last block of a span, the word division) against the plain kernels, byte for byte.
#include <cmath>

#include "D3d9TestUtil.h"
#include "d3d9/RasterKernels.h"

using namespace d3d9test;
using d3d9::detail::RasterKernels;

namespace {

class FastPathTest : public DeviceTest {
protected:
    void SetUp() override
    {
        simd = d3d9::detail::avx2_raster_kernels();
        if (!simd)
            GTEST_SKIP() << "no AVX2 on this processor";
        open(256, 192, D3DFMT_X8R8G8B8);
    }
    void TearDown() override
    {
        d3d9::set_raster_backend(d3d9::raster_backends().front());
        DeviceTest::TearDown();
    }

    const RasterKernels& plain = d3d9::detail::plain_raster_kernels();
    const RasterKernels* simd = nullptr;
};

TEST_F(FastPathTest, BlendsMatchForEveryChannelAndAlpha)
{
    // Every source channel value under every alpha, over a few targets: the division of the
    // AVX2 blends by 255 must round exactly as div255r.
    std::vector<uint32_t> s(65536);
    for (uint32_t i = 0; i < 65536; ++i)
        s[i] = (i << 16) | ((i & 255) << 8) | (255 - (i & 255));
    for (uint32_t d : {0x00000000u, 0xFFFFFFFFu, 0x80FF017Fu, 0x7F00FE80u}) {
        const std::vector<uint32_t> dst(65536, d);
        std::vector<uint32_t> x(65536), y(65536);
        for (auto f : {&RasterKernels::blend_src_alpha, &RasterKernels::blend_src_alpha_sep,
                       &RasterKernels::blend_premul, &RasterKernels::blend_additive}) {
            (plain.*f)(x.data(), dst.data(), s.data(), 65536, 0);
            (simd->*f)(y.data(), dst.data(), s.data(), 65536, 0);
            ASSERT_EQ(x, y) << std::hex << d;
        }
        plain.blend_src_alpha_tinted(x.data(), dst.data(), s.data(), 65536, 0, 0xC0FFE0A0u);
        simd->blend_src_alpha_tinted(y.data(), dst.data(), s.data(), 65536, 0, 0xC0FFE0A0u);
        ASSERT_EQ(x, y) << std::hex << d;
    }
}

TEST_F(FastPathTest, InPlaceSpansOfEveryLengthMatch)
{
    // Every length up to 40 in place, with opaque and transparent runs that straddle the
    // overlapping last block.
    Rng rng(17);
    for (int32_t n = 1; n <= 40; ++n) {
        std::vector<uint32_t> s(static_cast<size_t>(n)), d(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            const uint32_t run = uint32_t((i + n) / 5) % 3;
            s[size_t(i)] = run == 0 ? rng.next() & 0xFFFFFFu : run == 1 ? rng.next() | 0xFF000000u : rng.next();
            d[size_t(i)] = rng.next();
        }
        for (uint32_t m : {0u, 0xFF000000u}) {
            std::vector<uint32_t> x = d, y = d;
            for (auto f : {&RasterKernels::blend_src_alpha, &RasterKernels::blend_src_alpha_sep,
                           &RasterKernels::blend_premul, &RasterKernels::blend_additive}) {
                x = d;
                y = d;
                (plain.*f)(x.data(), x.data(), s.data(), n, m);
                (simd->*f)(y.data(), y.data(), s.data(), n, m);
                ASSERT_EQ(x, y) << "n " << n;
            }
            x = d;
            y = d;
            plain.blend_src_alpha_tinted(x.data(), x.data(), s.data(), n, m, 0xFFFFE0A0u);
            simd->blend_src_alpha_tinted(y.data(), y.data(), s.data(), n, m, 0xFFFFE0A0u);
            ASSERT_EQ(x, y) << "n " << n;
        }
    }
}

TEST_F(FastPathTest, RotatedAndStretchedSpansMatch)
{
    // Spans as rotated and stretched quads make them, on a texture wider than its pitch shows.
    Rng rng(29);
    const int32_t w = 192, h = 150, pitch = 200;
    std::vector<uint32_t> tex(size_t(pitch) * h);
    for (uint32_t& t : tex)
        t = rng.next();
    for (int i = 0; i < 400; ++i) {
        const double angle = i % 2 ? double(rng.below(628)) / 100 : 0.0;
        const double scale = 0.4 + double(rng.below(300)) / 100;
        const int32_t du = int32_t(std::lround(65536 * std::cos(angle) / scale));
        const int32_t dv = int32_t(std::lround(65536 * std::sin(angle) / scale));
        const int32_t n = 1 + int32_t(rng.below(256));
        int32_t u = int32_t(rng.below(uint32_t(w) << 16)), v = int32_t(rng.below(uint32_t(h) << 16));
        // Every fourth span starts in the first or the last half texel row, where rows wrap or clamp.
        if (i % 4 == 0)
            v = int32_t(rng.below(32768));
        else if (i % 4 == 2)
            v = (h << 16) - 1 - int32_t(rng.below(32768));
        const int32_t wrap = int32_t(rng.below(2));
        std::vector<int32_t> us(static_cast<size_t>(n)), vs(static_cast<size_t>(n));
        for (int32_t k = 0; k < n; ++k) {
            // In the ranges the rasterizer hands over: [0, size) texels wrapped, [-1, size + 1] clamped.
            auto wrapped = [](int32_t c, int32_t size) { return ((c % (size << 16)) + (size << 16)) % (size << 16); };
            us[size_t(k)] = wrap ? wrapped(u, w) : std::clamp(u, -65536, (w + 1) << 16);
            vs[size_t(k)] = wrap ? wrapped(v, h) : std::clamp(v, -65536, (h + 1) << 16);
            u += du;
            v += dv;
        }
        for (uint32_t m : {0u, 0xFF000000u}) {
            std::vector<uint32_t> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
            plain.bilinear(x.data(), tex.data(), pitch, w, h, m, us.data(), vs.data(), n, wrap);
            simd->bilinear(y.data(), tex.data(), pitch, w, h, m, us.data(), vs.data(), n, wrap);
            ASSERT_EQ(x, y) << "quad " << i << " n " << n;
        }
    }
}

TEST_F(FastPathTest, RotatedAndStretchedQuadsDrawTheSameBytes)
{
    // A frame of sprites as the game draws them: 1:1, stretched and rotated, tinted, linear and
    // point filtered, clamped and wrapped, partly off the target; the backends must agree.
    Rng rng(41);
    std::vector<uint32_t> px(96 * 80);
    for (uint32_t& p : px)
        p = rng.next();
    IDirect3DTexture9* t = texture(96, 80, px);
    dev->SetTexture(0, t);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    std::vector<uint32_t> frames[2];
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(d3d9::set_raster_backend(pass == 0 ? "plain" : "avx2"));
        Rng r(43);
        clear(0xFF203040u);
        for (int i = 0; i < 60; ++i) {
            const bool linear = r.below(4) != 0;
            dev->SetSamplerState(0, D3DSAMP_MAGFILTER, linear ? D3DTEXF_LINEAR : D3DTEXF_POINT);
            dev->SetSamplerState(0, D3DSAMP_MINFILTER, linear ? D3DTEXF_LINEAR : D3DTEXF_POINT);
            const DWORD addr = r.below(3) == 0 ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP;
            dev->SetSamplerState(0, D3DSAMP_ADDRESSU, addr);
            dev->SetSamplerState(0, D3DSAMP_ADDRESSV, addr);
            const float x = float(r.below(300)) - 40, y = float(r.below(230)) - 40;
            const float scale = float(40 + r.below(200)) / 100;
            const float ww = 96 * scale, hh = 80 * scale;
            TlVertex v[4];
            quad(v, x, y, ww, hh, r.below(3) == 0 ? r.next() : 0xFFFFFFFFu);
            if (r.below(2)) {
                const float a = float(r.below(628)) / 100, c = std::cos(a), s = std::sin(a);
                const float cx = x + ww / 2, cy = y + hh / 2;
                for (TlVertex& q : v) {
                    const float dx = q.x - cx, dy = q.y - cy;
                    q.x = cx + dx * c - dy * s;
                    q.y = cy + dx * s + dy * c;
                }
            }
            ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TlVertex)), D3D_OK);
        }
        frames[pass] = read().argb;
    }
    t->Release();
    EXPECT_EQ(frames[0], frames[1]);
}

} // namespace
