// The rasterizer's plain and AVX2 backends against each other, byte for byte, in two tables: the
// span kernels on spans as the rasterizer hands them over, and whole draws through the device
// (seeded scenes in each blend mode, a frame of sprites, scaled presents). Scaled presents are
// also held against the general sampler, which samples pixel by pixel.
#include <cmath>
#include <functional>
#include <string>

#include "D3d9TestUtil.h"
#include "d3d9/Present_local.h"
#include "d3d9/RasterKernels.h"
#include "d3d9/Raster_local.h"
#include "pixels/Simd.h"

using namespace d3d9test;
using d3d9::detail::BlendSetup;
using d3d9::detail::RasterKernels;

namespace {

using Px = std::vector<uint32_t>;

// Pixels with the alphas that take the special paths (0, 255, each pixel one of the two) mixed
// in, in runs of eight.
Px pixels(Rng& rng, int32_t n)
{
    Px v(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        uint32_t p = rng.next();
        const uint32_t run = uint32_t(i / 8) % 5;
        if (run == 1 || (run == 3 && (p & 1)))
            p |= 0xFF000000u;
        else if (run == 2 || run == 3)
            p &= 0x00FFFFFFu;
        v[size_t(i)] = p;
    }
    return v;
}

void append(Px& out, const Px& more) { out.insert(out.end(), more.begin(), more.end()); }

// The source-alpha blend of s onto d into a fresh buffer and in place, without a mask and with the
// back buffer's.
void append_src_alpha_blends(Px& all, const RasterKernels& k, const Px& s, const Px& d)
{
    const int32_t n = int32_t(s.size());
    for (uint32_t m : {0u, 0xFF000000u}) {
        Px x(s.size(), 0), z = d;
        k.blend_src_alpha(x.data(), d.data(), s.data(), n, m);
        k.blend_src_alpha(z.data(), z.data(), s.data(), n, m);
        append(all, x);
        append(all, z);
    }
}

using FixedBlend = void (*)(uint32_t*, const uint32_t*, const uint32_t*, int32_t, uint32_t);
const std::pair<const char*, FixedBlend RasterKernels::*> fixed_blends[] = {
    {"src alpha", &RasterKernels::blend_src_alpha},
    {"separate alpha", &RasterKernels::blend_src_alpha_sep},
    {"premultiplied", &RasterKernels::blend_premul},
    {"additive", &RasterKernels::blend_additive},
};

// ---- Kernels ---------------------------------------------------------------------------------

struct KernelCase {
    const char* name;
    // Everything the case's kernels write, in order; the same seed on each backend.
    std::function<Px(const RasterKernels&)> run;
};

const KernelCase kernel_cases[] = {
    {"fixed blends over span lengths, out of place and in place",
     [](const RasterKernels& k) {
         Rng rng(11);
         Px all;
         for (int32_t n : {1, 7, 8, 13, 64, 255}) {
             const Px s = pixels(rng, n), d = pixels(rng, n);
             for (uint32_t m : {0u, 0xFF000000u})
                 for (const auto& f : fixed_blends) {
                     Px x(size_t(n), 0), z = d;
                     (k.*f.second)(x.data(), d.data(), s.data(), n, m);
                     (k.*f.second)(z.data(), z.data(), s.data(), n, m);
                     append(all, x);
                     append(all, z);
                 }
         }
         return all;
     }},
    {"fixed blends of every channel under every alpha",
     [](const RasterKernels& k) {
         // The division by 255 must round exactly as div255r.
         Px s(65536), all;
         for (uint32_t i = 0; i < 65536; ++i)
             s[i] = (i << 16) | ((i & 255) << 8) | (255 - (i & 255));
         for (uint32_t d : {0x00000000u, 0xFFFFFFFFu, 0x80FF017Fu, 0x7F00FE80u}) {
             const Px dst(65536, d);
             Px x(65536);
             for (const auto& f : fixed_blends) {
                 (k.*f.second)(x.data(), dst.data(), s.data(), 65536, 0);
                 append(all, x);
             }
             k.blend_src_alpha_tinted(x.data(), dst.data(), s.data(), 65536, 0, 0xC0FFE0A0u);
             append(all, x);
         }
         return all;
     }},
    {"in-place spans of every length up to 40",
     [](const RasterKernels& k) {
         // Opaque and transparent runs that straddle the overlapping last block.
         Rng rng(17);
         Px all;
         for (int32_t n = 1; n <= 40; ++n) {
             Px s(static_cast<size_t>(n)), d(static_cast<size_t>(n));
             for (int32_t i = 0; i < n; ++i) {
                 const uint32_t run = uint32_t((i + n) / 5) % 3;
                 s[size_t(i)] = run == 0 ? rng.next() & 0xFFFFFFu : run == 1 ? rng.next() | 0xFF000000u : rng.next();
                 d[size_t(i)] = rng.next();
             }
             for (uint32_t m : {0u, 0xFF000000u}) {
                 for (const auto& f : fixed_blends) {
                     Px x = d;
                     (k.*f.second)(x.data(), x.data(), s.data(), n, m);
                     append(all, x);
                 }
                 Px x = d;
                 k.blend_src_alpha_tinted(x.data(), x.data(), s.data(), n, m, 0xFFFFE0A0u);
                 append(all, x);
             }
         }
         return all;
     }},
    {"source alpha blend of blocks wholly opaque, transparent or mixed, side by side",
     [](const RasterKernels& k) {
         // Each block of eight texels, from the span's start, opaque, transparent, of alphas 0 and
         // 255 or of any alphas: every pair of neighbours, over lengths about the pairs of blocks
         // and their overlapping last block.
         Rng rng(19);
         Px all;
         for (int32_t n : {16, 17, 23, 24, 31, 32, 40, 47, 48, 100, 129}) {
             for (int trial = 0; trial < 8; ++trial) {
                 Px s(static_cast<size_t>(n)), d(static_cast<size_t>(n));
                 uint32_t kind = 0;
                 for (int32_t i = 0; i < n; ++i) {
                     if (i % 8 == 0)
                         kind = rng.next() % 4;
                     const uint32_t p = rng.next();
                     s[size_t(i)] = kind == 0   ? p | 0xFF000000u
                                    : kind == 1 ? p & 0xFFFFFFu
                                    : kind == 2 ? (p & 1 ? p | 0xFF000000u : p & 0xFFFFFFu)
                                                : p;
                     d[size_t(i)] = rng.next();
                 }
                 append_src_alpha_blends(all, k, s, d);
             }
         }
         return all;
     }},
    {"source alpha blend of blocks of alphas 0 and 255 but one",
     [](const RasterKernels& k) {
         // Alphas near 0 and 255, and 127 (the top bit alone once 1 is added), are true blends: one
         // such pixel in a block, or in either block of a pair, of alphas 0 and 255 otherwise.
         Rng rng(23);
         Px all;
         for (int32_t n : {12, 16, 24, 40, 100}) {
             for (uint32_t odd : {1u, 2u, 127u, 253u, 254u}) {
                 Px s(static_cast<size_t>(n)), d(static_cast<size_t>(n));
                 for (int32_t i = 0; i < n; ++i) {
                     const uint32_t p = rng.next();
                     s[size_t(i)] = p & 1 ? p | 0xFF000000u : p & 0xFFFFFFu;
                     d[size_t(i)] = rng.next();
                 }
                 for (int32_t i = int32_t(rng.next() % 8); i < n; i += 11)
                     s[size_t(i)] = (s[size_t(i)] & 0xFFFFFFu) | odd << 24;
                 append_src_alpha_blends(all, k, s, d);
             }
         }
         return all;
     }},
    {"tinted blend and products",
     [](const RasterKernels& k) {
         Rng rng(13);
         Px all;
         for (int32_t n : {1, 7, 8, 13, 64, 255}) {
             const Px s = pixels(rng, n), d = pixels(rng, n);
             Px x(static_cast<size_t>(n));
             k.blend_src_alpha_tinted(x.data(), d.data(), s.data(), n, 0, 0x80C0FF10u);
             append(all, x);
             k.modulate_const(x.data(), s.data(), n, 0x80C0FF10u);
             append(all, x);
             k.modulate(x.data(), s.data(), d.data(), n);
             append(all, x);
             k.modulate_alpha(x.data(), d.data(), s.data(), x.data(), n);
             append(all, x);
         }
         return all;
     }},
    {"generic blend: every factor pair and operation",
     [](const RasterKernels& k) {
         Rng rng(19);
         const Px s = pixels(rng, 40), d = pixels(rng, 40);
         Px all;
         for (uint32_t f1 = 1; f1 <= 15; ++f1)
             for (uint32_t f2 = 1; f2 <= 15; ++f2)
                 for (uint32_t op = 1; op <= 5; ++op) {
                     BlendSetup b;
                     b.src = f1;
                     b.dst = f2;
                     b.op = op;
                     b.src_alpha = f2;
                     b.dst_alpha = f1;
                     b.op_alpha = 6 - op;
                     b.factor = 0x40C08020u;
                     Px x(40);
                     k.blend_generic(x.data(), d.data(), s.data(), 40, b);
                     append(all, x);
                 }
         return all;
     }},
    {"bilinear, wrapped and clamped coordinate runs",
     [](const RasterKernels& k) {
         Rng rng(5);
         Px all;
         for (int32_t w : {1, 2, 3, 16, 61}) {
             const int32_t h = 1 + int32_t(rng.below(20)), pitch = w + int32_t(rng.below(3));
             const Px tex = pixels(rng, pitch * h);
             for (int32_t wrap : {0, 1})
                 for (int32_t n : {5, 8, 37, 200}) {
                     // Steps below, at and above one texel.
                     std::vector<int32_t> u(static_cast<size_t>(n)), v(static_cast<size_t>(n));
                     const int32_t lo = wrap ? 0 : -65536, hi_u = wrap ? (w << 16) - 1 : (w + 1) << 16;
                     const int32_t hi_v = wrap ? (h << 16) - 1 : (h + 1) << 16;
                     int32_t uu = lo + int32_t(rng.below(uint32_t(hi_u - lo)));
                     int32_t vv = lo + int32_t(rng.below(uint32_t(hi_v - lo)));
                     const int32_t du = int32_t(rng.below(3 * 65536)) - 65536;
                     const int32_t dv = rng.below(2) ? 0 : int32_t(rng.below(8192));
                     for (int32_t i = 0; i < n; ++i) {
                         u[size_t(i)] = std::clamp(uu, lo, hi_u);
                         v[size_t(i)] = std::clamp(vv, lo, hi_v);
                         uu += du;
                         vv += dv;
                     }
                     Px x(static_cast<size_t>(n));
                     for (uint32_t m : {0u, 0xFF000000u}) {
                         k.bilinear(x.data(), tex.data(), pitch, w, h, m, u.data(), v.data(), n, wrap);
                         append(all, x);
                     }
                 }
         }
         return all;
     }},
    {"bilinear spans of rotated and stretched quads",
     [](const RasterKernels& k) {
         // On a texture narrower than its pitch; every fourth span starts in the first or the last
         // half texel row, where rows wrap or clamp.
         Rng rng(29);
         const int32_t w = 192, h = 150, pitch = 200;
         Px tex(size_t(pitch) * h), all;
         for (uint32_t& t : tex)
             t = rng.next();
         for (int i = 0; i < 400; ++i) {
             const double angle = i % 2 ? double(rng.below(628)) / 100 : 0.0;
             const double scale = 0.4 + double(rng.below(300)) / 100;
             const int32_t du = int32_t(std::lround(65536 * std::cos(angle) / scale));
             const int32_t dv = int32_t(std::lround(65536 * std::sin(angle) / scale));
             const int32_t n = 1 + int32_t(rng.below(256));
             int32_t u = int32_t(rng.below(uint32_t(w) << 16)), v = int32_t(rng.below(uint32_t(h) << 16));
             if (i % 4 == 0)
                 v = int32_t(rng.below(32768));
             else if (i % 4 == 2)
                 v = (h << 16) - 1 - int32_t(rng.below(32768));
             const int32_t wrap = int32_t(rng.below(2));
             std::vector<int32_t> us(static_cast<size_t>(n)), vs(static_cast<size_t>(n));
             for (int32_t j = 0; j < n; ++j) {
                 auto wrapped = [](int32_t c, int32_t size) {
                     return ((c % (size << 16)) + (size << 16)) % (size << 16);
                 };
                 us[size_t(j)] = wrap ? wrapped(u, w) : std::clamp(u, -65536, (w + 1) << 16);
                 vs[size_t(j)] = wrap ? wrapped(v, h) : std::clamp(v, -65536, (h + 1) << 16);
                 u += du;
                 v += dv;
             }
             Px x(static_cast<size_t>(n));
             for (uint32_t m : {0u, 0xFF000000u}) {
                 k.bilinear(x.data(), tex.data(), pitch, w, h, m, us.data(), vs.data(), n, wrap);
                 append(all, x);
             }
         }
         return all;
     }},
    {"row mixes and row lerps of whole screen rows",
     [](const RasterKernels& k) {
         // Rows as scaled presents mix them: magnified, about 1:1 and minified, up to 1920 wide.
         Rng rng(31);
         Px all;
         for (int32_t w : {1, 2, 9, 300, 1280}) {
             const Px row = pixels(rng, w + 3);
             for (int32_t n : {1, 7, 200, 1920}) {
                 const int32_t du = int32_t((int64_t(w) << 16) / n);
                 Px a(static_cast<size_t>(n)), b(static_cast<size_t>(n)), x(static_cast<size_t>(n));
                 for (uint32_t m : {0u, 0xFF000000u}) {
                     k.bilinear_row_mix(a.data(), row.data(), w, m, du / 2, du, n);
                     k.bilinear_row_mix(b.data(), row.data() + 3, w, m, du / 2, du, n);
                     append(all, a);
                     for (uint32_t f : {1u, 128u, 255u}) {
                         k.lerp_spans(x.data(), a.data(), b.data(), f, n);
                         append(all, x);
                     }
                 }
             }
         }
         return all;
     }},
    {"whole linear stretches, magnified, minified and of one column",
     [](const RasterKernels& k) {
         Rng rng(37);
         Px all;
         const struct {
             int32_t w, h, dw, dh;
         } sizes[] = {{1, 5, 9, 11}, {2, 3, 17, 4}, {40, 24, 61, 37}, {128, 77, 50, 30}, {300, 8, 1000, 19}};
         for (const auto& z : sizes) {
             const int32_t pitch = z.w + 3, out_pitch = z.dw + 5;
             const Px src = pixels(rng, pitch * z.h);
             const int32_t du = int32_t((int64_t(z.w) << 16) / z.dw), dv = int32_t((int64_t(z.h) << 16) / z.dh);
             for (uint32_t m : {0u, 0xFF000000u}) {
                 Px out(size_t(out_pitch) * z.dh, 0x5A5A5A5Au);
                 std::vector<uint32_t> scratch(size_t(d3d9::detail::stretch_scratch(z.dw)));
                 k.stretch_linear(out.data(), out_pitch, z.dw, z.dh, src.data(), pitch, z.w, z.h, m, du, dv,
                                  scratch.data());
                 append(all, out);
             }
         }
         return all;
     }},
    {"plane values in 16.16: ties, both clamps, NaN and infinities, over every remainder of four",
     [](const RasterKernels& k) {
         Rng rng(41);
         Px all;
         const double nan = std::nan(""), inf = HUGE_VAL;
         // x0, y0, f0, dx, dy: a texture's planes, values on a tie of the rounding (k + 1/2 of a
         // 65536th, either sign), planes past the clamps of 1e15 / 65536, and planes that give NaN.
         const d3d9::detail::Plane planes[] = {
             {0.5, 0.5, 3.25, 0.75, 0.0},        {10.5, 3.5, 40.0, -1.3, 0.7},
             {0.0, 0.0, 0.5 / 65536, 1.0, 1.0},  {0.0, 0.0, -0.5 / 65536, 1.0, -1.0},
             {0.0, 0.0, 1.5 / 65536, 0.5, 0.25}, {0.0, 0.0, 2e10, 3e9, 1.0},
             {0.0, 0.0, -2e10, -3e9, 0.0},       {0.0, 0.0, nan, 1.0, 1.0},
             {0.0, 0.0, 1.0, inf, 0.0},          {0.0, 0.0, 1.0, inf, -inf},
             {1e300, 0.0, 1.0, 1e10, 0.0},       {0.0, 0.0, 1.0 / 3, 1.0 / 7, 1.0 / 65536},
         };
         for (const d3d9::detail::Plane& p : planes)
             for (int32_t n : {0, 1, 2, 3, 4, 5, 7, 8, 64}) {
                 std::vector<int32_t> x(size_t(n) + 1), y(size_t(n) + 1);
                 for (int32_t i = 0; i < n; ++i) {
                     x[size_t(i)] = int32_t(rng.below(40001)) - 20000;
                     y[size_t(i)] = int32_t(rng.below(40001)) - 20000;
                 }
                 std::vector<int64_t> out(size_t(n) + 1, int64_t(0x5A5A5A5A5A5A5A5Aull));
                 k.plane_fixed(p, x.data(), y.data(), n, out.data());
                 for (int64_t v : out) {
                     all.push_back(uint32_t(uint64_t(v)));
                     all.push_back(uint32_t(uint64_t(v) >> 32));
                 }
             }
         return all;
     }},
};

TEST(BackendMatchTest, KernelsWriteTheSameBytes)
{
    const RasterKernels* simd = d3d9::detail::avx2_raster_kernels();
    if (!simd)
        GTEST_SKIP() << "no AVX2 on this processor";
    for (const KernelCase& c : kernel_cases) {
        const Px plain = c.run(d3d9::detail::plain_raster_kernels());
        EXPECT_FALSE(plain.empty()) << c.name;
        EXPECT_EQ(plain, c.run(*simd)) << c.name;
    }
}

// The plane values of every backend as to_fixed gives them: half a 65536th rounded up on either
// side of zero, the clamps, NaN as 0.
TEST(BackendMatchTest, PlaneValuesRoundHalfUpOnEveryBackend)
{
    std::vector<const RasterKernels*> backends{&d3d9::detail::plain_raster_kernels()};
    if (const RasterKernels* simd = d3d9::detail::avx2_raster_kernels())
        backends.push_back(simd);
    const d3d9::detail::Plane p{0.0, 0.0, 0.5 / 65536, 1.0 / 65536, 1e12};
    const int32_t x[] = {0, -1, -2, 3, 0, 0, 7}, y[] = {0, 0, 0, 0, 1, -1, 0};
    const int64_t expected[] = {1, 0, -1, 4, int64_t(1e15), -int64_t(1e15), 8};
    for (const RasterKernels* k : backends) {
        int64_t out[7];
        k->plane_fixed(p, x, y, 7, out);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(out[i], expected[i]) << k->name << " at " << i;
        const d3d9::detail::Plane unknown{0.0, 0.0, std::nan(""), 0.0, 0.0};
        k->plane_fixed(unknown, x, y, 5, out);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(out[i], 0) << k->name << " at " << i;
    }
}

// Stretches the present makes and the plain stretch is held to: the screen onto the windows the
// game opens, both screen shapes, minified and 1:1, few texels, odd widths (a partial last block),
// one or two rows or columns, steep down-scales (columns and rows that skip texels), tall or wide
// up-scales and an up-scale whose blocks read each half of their columns from one load or from two
// (each way round).
struct PresentSize {
    int32_t w, h, dw, dh;
};
constexpr PresentSize present_sizes[] = {
    {1280, 768, 1800, 1080},
    {1024, 768, 1440, 1080},
    {1280, 768, 1920, 1080},
    {1280, 768, 1366, 768},
    {1280, 768, 1280, 768},
    {1280, 768, 640, 400},
    {1280, 768, 1281, 769},
    {1280, 768, 100, 900},
    {100, 900, 1280, 768},
    {8, 5, 100, 7},
    {9, 3, 17, 4},
    {11, 7, 5, 3},
    {13, 9, 13, 9},
    {40, 24, 61, 37},
    {40, 24, 67, 37},
    {128, 77, 50, 30},
    {1000, 10, 300, 3},
    {300, 8, 1000, 19},
    {64, 48, 1, 1},
    {8, 1, 1, 1},
    {16, 16, 3, 100},
    {2000, 3, 1, 7},
    {8, 300, 8, 1000},
    {8, 1000, 8, 30},
    {1, 1, 1, 1},
    {1, 1, 5, 11},
    {3, 7, 5, 11},
    {7, 2, 1, 3},
};

// A destination of out_pitch * dh pixels, starting on a cache line as the device's surfaces do (so
// that the rows the present streams past the caches are streamed), filled with 0x5A bytes.
struct PresentTarget {
    Px storage;
    uint32_t* pixels;
    size_t size;
    PresentTarget(int32_t out_pitch, int32_t dh)
        : storage(size_t(out_pitch) * size_t(dh) + 16, 0x5A5A5A5Au), size(size_t(out_pitch) * size_t(dh))
    {
        const auto at = reinterpret_cast<uintptr_t>(storage.data());
        pixels = storage.data() + ((64 - at % 64) % 64) / 4;
    }
    Px written() const { return Px(pixels, pixels + size); }
};

// The present's own kernels (AVX2, and AVX-512 where the processor runs it) against the plain
// stretch over the sizes above, on rows of the source's and the destination's own widths and of
// wider pitches whose pixels past the stretch stay as they were, with and without a mask: the
// alpha's, one of other whole bytes and one of bytes that are not whole. A kernel that leaves a
// stretch (the AVX-512 kernel leaves shrinks) writes nothing, and takes every up-scale.
TEST(BackendMatchTest, PresentKernelWritesThePlainStretchBytes)
{
    using Present = bool (*)(uint32_t*, int32_t, int32_t, int32_t, const uint32_t*, int32_t, int32_t, int32_t, uint32_t,
                             int32_t, int32_t);
    struct Kernel {
        const char* name;
        bool runs;
        Present present;
        int32_t narrowest;
    };
    const Kernel kernels[] = {
        {"avx2", d3d9::detail::avx2_raster_kernels() != nullptr, &d3d9::detail::present_linear_avx2, 8},
        {"avx512", pixels::cpu_has_avx512(), &d3d9::detail::present_linear_avx512, 16},
    };
    bool ran = false;
    for (const Kernel& kernel : kernels) {
        if (!kernel.runs)
            continue;
        ran = true;
        Rng rng(43);
        for (const PresentSize& z : present_sizes) {
            if (z.w < kernel.narrowest)
                continue; // left to the table, below
            for (int32_t extra : {0, 3}) {
                const int32_t pitch = z.w + extra, out_pitch = z.dw + 2 * extra;
                const Px src = pixels(rng, pitch * z.h);
                const int32_t du = int32_t((int64_t(z.w) << 16) / z.dw), dv = int32_t((int64_t(z.h) << 16) / z.dh);
                for (uint32_t m : {0u, 0xFF000000u, 0x00FF00FFu, 0x01020304u}) {
                    PresentTarget plain(out_pitch, z.dh), ours(out_pitch, z.dh);
                    std::vector<uint32_t> scratch(size_t(d3d9::detail::stretch_scratch(z.dw)));
                    const bool taken =
                        kernel.present(ours.pixels, out_pitch, z.dw, z.dh, src.data(), pitch, z.w, z.h, m, du, dv);
                    if (taken)
                        d3d9::detail::plain_raster_kernels().stretch_linear(plain.pixels, out_pitch, z.dw, z.dh,
                                                                            src.data(), pitch, z.w, z.h, m, du, dv,
                                                                            scratch.data());
                    EXPECT_EQ(plain.written(), ours.written())
                        << kernel.name << (taken ? "" : " (left)") << ": " << z.w << "x" << z.h << " to " << z.dw << "x"
                        << z.dh << " pitch +" << extra << " mask " << m;
                    EXPECT_TRUE(taken || z.dw * 5 < z.w * 6) << kernel.name << ": " << z.w << " to " << z.dw;
                }
            }
        }
        // Fewer texels a row than a block: left to the table.
        Px out(64, 0);
        EXPECT_FALSE(kernel.present(out.data(), 8, 8, 8, out.data(), 7, 7, 2, 0, 57344, 16384)) << kernel.name;
    }
    if (!ran)
        GTEST_SKIP() << "no AVX2 on this processor";
}

// The present as StretchRect makes it on each backend the switch chooses (the present's kernel
// beside the AVX2 kernels, the table's stretch otherwise and for narrow sources), against the plain
// stretch.
TEST(BackendMatchTest, PresentOnEveryBackendWritesThePlainStretchBytes)
{
    struct Restore {
        ~Restore() { d3d9::set_raster_backend(d3d9::raster_backends().front()); }
    } restore;
    Rng rng(47);
    for (const std::string& backend : d3d9::raster_backends()) {
        ASSERT_TRUE(d3d9::set_raster_backend(backend));
        for (const PresentSize& z : present_sizes) {
            const int32_t pitch = z.w + 1, out_pitch = z.dw + 3;
            const Px src = pixels(rng, pitch * z.h);
            const int32_t du = int32_t((int64_t(z.w) << 16) / z.dw), dv = int32_t((int64_t(z.h) << 16) / z.dh);
            PresentTarget plain(out_pitch, z.dh), ours(out_pitch, z.dh);
            std::vector<uint32_t> scratch(size_t(d3d9::detail::stretch_scratch(z.dw)));
            d3d9::detail::plain_raster_kernels().stretch_linear(plain.pixels, out_pitch, z.dw, z.dh, src.data(), pitch,
                                                                z.w, z.h, 0xFF000000u, du, dv, scratch.data());
            d3d9::detail::present_linear(ours.pixels, out_pitch, z.dw, z.dh, src.data(), pitch, z.w, z.h, 0xFF000000u,
                                         du, dv);
            EXPECT_EQ(plain.written(), ours.written())
                << backend << ": " << z.w << "x" << z.h << " to " << z.dw << "x" << z.dh;
        }
    }
}

// ---- Whole draws through the device ------------------------------------------------------------

class BackendMatchDeviceTest : public DeviceTest {
protected:
    void SetUp() override {}
    void TearDown() override
    {
        d3d9::detail::set_row_mixes(true);
        d3d9::set_raster_backend(d3d9::raster_backends().front());
        DeviceTest::TearDown();
    }

public:
    // A lockable plain surface of the default pool (a StretchRect source) with seeded pixels.
    IDirect3DSurface9* surface(UINT w, UINT h, D3DFORMAT format, uint64_t seed)
    {
        IDirect3DSurface9* s = nullptr;
        EXPECT_EQ(dev->CreateOffscreenPlainSurface(w, h, format, D3DPOOL_DEFAULT, &s, nullptr), D3D_OK);
        if (!s)
            return nullptr;
        D3DLOCKED_RECT lr{};
        EXPECT_EQ(s->LockRect(&lr, nullptr, 0), D3D_OK);
        Rng rng(seed);
        for (UINT y = 0; y < h; ++y) {
            auto* row = static_cast<uint8_t*>(lr.pBits) + size_t(y) * size_t(lr.Pitch);
            for (INT x = 0; x < lr.Pitch; ++x)
                row[x] = uint8_t(rng.next() >> 24);
        }
        s->UnlockRect();
        return s;
    }

    // A seeded scene in one blend mode.
    Px scene(DWORD blend, DWORD src, DWORD dst, DWORD sep, DWORD src_a, DWORD dst_a, DWORD alpha_test)
    {
        draw_seeded_scene(3, SceneBlend{blend, src, dst, sep, src_a, dst_a, alpha_test});
        return read().argb;
    }

    // Sprites as the game draws them: 1:1, stretched and rotated, tinted, linear and point
    // filtered, clamped and wrapped, partly off the target.
    Px sprites()
    {
        Rng rng(41);
        IDirect3DTexture9* t = blended_noise(rng, 96, 80);
        clear(0xFF203040u);
        for (int i = 0; i < 60; ++i) {
            const bool linear = rng.below(4) != 0;
            dev->SetSamplerState(0, D3DSAMP_MAGFILTER, linear ? D3DTEXF_LINEAR : D3DTEXF_POINT);
            dev->SetSamplerState(0, D3DSAMP_MINFILTER, linear ? D3DTEXF_LINEAR : D3DTEXF_POINT);
            const DWORD addr = rng.below(3) == 0 ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP;
            dev->SetSamplerState(0, D3DSAMP_ADDRESSU, addr);
            dev->SetSamplerState(0, D3DSAMP_ADDRESSV, addr);
            const float x = float(rng.below(300)) - 40, y = float(rng.below(230)) - 40;
            const float scale = float(40 + rng.below(200)) / 100;
            const float ww = 96 * scale, hh = 80 * scale;
            TlVertex v[4];
            quad(v, x, y, ww, hh, rng.below(3) == 0 ? rng.next() : 0xFFFFFFFFu);
            if (rng.below(2)) {
                const float a = float(rng.below(628)) / 100, c = std::cos(a), s = std::sin(a);
                const float cx = x + ww / 2, cy = y + hh / 2;
                for (TlVertex& q : v) {
                    const float dx = q.x - cx, dy = q.y - cy;
                    q.x = cx + dx * c - dy * s;
                    q.y = cy + dx * s + dy * c;
                }
            }
            EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TlVertex)), D3D_OK);
        }
        t->Release();
        return read().argb;
    }

    // A linear StretchRect of a seeded source (the whole of it, or `from`) into `to` on the
    // back buffer, or on a plain surface of the back buffer's size in another format, cleared
    // first; its raw pixels.
    Px present(UINT w, UINT h, D3DFORMAT format, const RECT* from, const RECT& to,
               D3DFORMAT target_format = D3DFMT_UNKNOWN)
    {
        IDirect3DSurface9* s = surface(w, h, format, 7);
        IDirect3DSurface9* target = nullptr;
        if (target_format == D3DFMT_UNKNOWN) {
            EXPECT_EQ(dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &target), D3D_OK);
            clear(0xFF102030u);
        } else {
            target = surface(pp.BackBufferWidth, pp.BackBufferHeight, target_format, 8);
        }
        EXPECT_EQ(dev->StretchRect(s, from, target, &to, D3DTEXF_LINEAR), D3D_OK);
        D3DSURFACE_DESC d{};
        target->GetDesc(&d);
        D3DLOCKED_RECT lr{};
        EXPECT_EQ(target->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        const size_t bytes = d.Format == D3DFMT_A8R8G8B8 || d.Format == D3DFMT_X8R8G8B8 ? 4 : 2;
        Px out(size_t(d.Width) * d.Height, 0);
        for (UINT y = 0; y < d.Height; ++y)
            for (UINT x = 0; x < d.Width; ++x)
                std::memcpy(&out[size_t(y) * d.Width + x],
                            static_cast<const uint8_t*>(lr.pBits) + size_t(y) * size_t(lr.Pitch) + x * bytes, bytes);
        target->UnlockRect();
        target->Release();
        s->Release();
        return out;
    }
};

struct DrawCase {
    const char* name;
    UINT width, height;
    D3DFORMAT format;
    bool scaled_present; // also drawn by the general sampler
    std::function<Px(BackendMatchDeviceTest&)> draw;
};

TEST_F(BackendMatchDeviceTest, DrawsWriteTheSameBytes)
{
    const std::vector<DrawCase> cases = {
        {"scene opaque", 64, 48, D3DFMT_A8R8G8B8, false,
         [](auto& t) { return t.scene(0, D3DBLEND_ONE, D3DBLEND_ZERO, 0, D3DBLEND_ONE, D3DBLEND_ZERO, 0); }},
        {"scene alpha", 64, 48, D3DFMT_A8R8G8B8, false,
         [](auto& t) {
             return t.scene(1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0, D3DBLEND_ONE, D3DBLEND_ZERO, 1);
         }},
        {"scene additive", 64, 48, D3DFMT_A8R8G8B8, false,
         [](auto& t) { return t.scene(1, D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0, D3DBLEND_ONE, D3DBLEND_ZERO, 0); }},
        {"scene premultiplied", 64, 48, D3DFMT_A8R8G8B8, false,
         [](auto& t) { return t.scene(1, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, 0, D3DBLEND_ONE, D3DBLEND_ZERO, 0); }},
        {"scene multiply", 64, 48, D3DFMT_A8R8G8B8, false,
         [](auto& t) { return t.scene(1, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, 0, D3DBLEND_ONE, D3DBLEND_ZERO, 1); }},
        {"scene separate alpha", 64, 48, D3DFMT_A8R8G8B8, false,
         [](auto& t) {
             return t.scene(1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 1, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, 0);
         }},
        {"scene destination alpha", 64, 48, D3DFMT_A8R8G8B8, false,
         [](auto& t) {
             return t.scene(1, D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA, 0, D3DBLEND_ONE, D3DBLEND_ZERO, 0);
         }},
        {"scene alpha on X8", 64, 48, D3DFMT_X8R8G8B8, false,
         [](auto& t) {
             return t.scene(1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0, D3DBLEND_ONE, D3DBLEND_ZERO, 0);
         }},
        {"sprite frame", 256, 192, D3DFMT_X8R8G8B8, false, [](auto& t) { return t.sprites(); }},
        // The game's 1280x768 screen onto a 1920x1080 window and letter-boxed onto the desktop.
        {"present 1280x768 to 1920x1080", 1920, 1080, D3DFMT_X8R8G8B8, true,
         [](auto& t) {
             return t.present(1280, 768, D3DFMT_X8R8G8B8, nullptr, RECT{0, 0, 1920, 1080});
         }},
        {"present 1280x768 letter-boxed", 1920, 1080, D3DFMT_X8R8G8B8, true,
         [](auto& t) {
             return t.present(1280, 768, D3DFMT_X8R8G8B8, nullptr, RECT{60, 0, 1860, 1080});
         }},
        {"present A8 source minified", 640, 400, D3DFMT_X8R8G8B8, true,
         [](auto& t) {
             return t.present(1280, 768, D3DFMT_A8R8G8B8, nullptr, RECT{3, 5, 603, 371});
         }},
        {"present part of a source onto A8", 300, 200, D3DFMT_X8R8G8B8, true,
         [](auto& t) {
             const RECT from{5, 3, 42, 26};
             return t.present(64, 48, D3DFMT_A8R8G8B8, &from, RECT{7, 9, 290, 190}, D3DFMT_A8R8G8B8);
         }},
        {"present onto 565, odd scale", 200, 150, D3DFMT_X8R8G8B8, true,
         [](auto& t) {
             return t.present(37, 23, D3DFMT_X8R8G8B8, nullptr, RECT{1, 2, 199, 101}, D3DFMT_R5G6B5);
         }},
        {"present of one row and one column", 64, 64, D3DFMT_X8R8G8B8, true,
         [](auto& t) {
             Px a = t.present(1, 9, D3DFMT_A8R8G8B8, nullptr, RECT{0, 0, 17, 64});
             append(a, t.present(9, 1, D3DFMT_A8R8G8B8, nullptr, RECT{0, 0, 64, 13}));
             return a;
         }},
    };
    const bool simd = d3d9::detail::avx2_raster_kernels() != nullptr;
    for (const DrawCase& c : cases) {
        open(c.width, c.height, c.format);
        ASSERT_NE(dev, nullptr) << c.name;
        ASSERT_TRUE(d3d9::set_raster_backend("plain"));
        const Px plain = c.draw(*this);
        if (simd) {
            ASSERT_TRUE(d3d9::set_raster_backend("avx2"));
            EXPECT_EQ(plain, c.draw(*this)) << c.name;
        }
        if (c.scaled_present) {
            d3d9::detail::set_row_mixes(false);
            ASSERT_TRUE(d3d9::set_raster_backend("plain"));
            EXPECT_EQ(plain, c.draw(*this)) << c.name << ": against the general sampler";
            d3d9::detail::set_row_mixes(true);
        }
        close();
    }
}

} // namespace
