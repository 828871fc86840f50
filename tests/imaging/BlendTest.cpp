/*
 * Checks the raw bits that drawing by source alpha and mixing by a constant alpha leave in a
 * pixel, and that two sets of pixel kernels agree. The image tests build tiny images from known
 * raw values, pass them to one of two helpers that take an operation from the target's context and
 * apply it, then read the target back. Because expectations are stored bits, they also fix the
 * rounding and what happens to alpha and unused bits. The kernel test works on plain byte buffers
 * and ends by switching the shared kernel choice, which it has to set back.
 */
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "ImagingTestUtil.h"
#include "imaging/BOpAlphaK.h"
#include "imaging/ImageContext.h"
#include "imaging/OpDrawStd.h"
#include "imaging/PixelKernels.h"
#include "support/GlobalGuard.h"
#include "support/TestSupport.h"
#include "tovak/Exception.h"

using namespace imaging_test;

namespace {

// Covers the source's full size with its top-left corner at (x, y). The operation goes back to the
// context it came from.
void draw(Image& target, Image& source, int32_t x = 0, int32_t y = 0)
{
    ImageContext& ctx = target.context();
    // Released through the context also when the operation raises.
    std::unique_ptr<OpDrawStd, std::function<void(Op*)>> op(ctx.make_draw(), [&](Op* o) { ctx.release(o); });
    const Rect d{x, y, x + source.width, y + source.height};
    target.apply(d, source, nullptr, *op);
}

void alpha_k(Image& target, Image& source, uint32_t k)
{
    ImageContext& ctx = target.context();
    std::unique_ptr<BOpAlphaK, std::function<void(Op*)>> op(ctx.make_alpha_k(k), [&](Op* o) { ctx.release(o); });
    const Rect d{0, 0, source.width, source.height};
    target.apply(d, source, nullptr, *op);
}

struct BlendCase {
    int32_t to;
    uint32_t t;
    int32_t from;
    uint32_t s, expected;
};

TEST(Draw, BlendsByTheSourceAlpha)
{
    // Each product is cut down on its own: green in the first case is (187 * 128 >> 8) + (51 * 128
    // >> 8) = 93 + 25 = 118 = 0x76, where cutting the sum once would give 119. Alpha 0 leaves the
    // target alone, full alpha replaces the pixel, and in between the target keeps its own top
    // bits. A 4-bit alpha of 8 counts as 0x88 = 136, so red in 0x73BE is 31 * 120 >> 8 = 14.
    const BlendCase cases[] = {
        {fmt::rgbx8888, 0x11223344, fmt::rgba8888, 0x80AABBCC, 0x11667688},
        {fmt::rgbx8888, 0x11223344, fmt::rgba8888, 0x00AABBCC, 0x11223344},
        {fmt::rgbx8888, 0x11223344, fmt::rgba8888, 0xFFAABBCC, 0xFFAABBCC},
        {fmt::rgba8888, 0x11223344, fmt::rgba8888, 0x808090A0,
         0x11516172}, // (B160 G144 R128 A128) over (B68 G51 R34 A17) = 114 97 81
        {fmt::rgba8888, 0xFFFFFFFF, fmt::rgba8888, 0x40000000, 0xFFBFBFBF},
        {fmt::rgb565, 0xFFFF, fmt::rgba4444, 0x800F, 0x73BE},
        {fmt::rgb565, 0x1234, fmt::rgba4444, 0xF00F, 0x001F},
        {fmt::rgba4444, 0x5678, fmt::rgba5551, 0xFC00, 0xFF00},
        {fmt::rgba4444, 0x5678, fmt::rgba5551, 0x7C00, 0x5678},
        {fmt::rgbx4444, 0x5678, fmt::rgba8888, 0x40FF0000, 0x5756},
        {fmt::rgb888, 0x000000, fmt::rgba4444, 0xF0F0, 0x00FF00},
        {fmt::rgba8888, 0x12000000, fmt::rgb565, 0x07E0, 0xFF00FF00}, // no alpha: copied
    };
    for (const auto& c : cases) {
        TestImage src(c.from, 1, 1, {c.s});
        TestImage dst(c.to, 1, 1, {c.t});
        draw(dst, src);
        EXPECT_EQ(raw_at(dst, 0, 0), c.expected) << std::hex << c.s << " over " << c.t;
    }
}

TEST(Draw, KeyedSourceSkipsOnlyTheWholeKey)
{
    // The pixels differ in alpha alone (0xFF against 0xFE), so a comparison of just the colour
    // bits would wrongly skip both.
    TestImage src(fmt::rgba8888, 2, 1, {0xFF102030, 0xFE102030});
    src.set_color_key(0xFF102030);
    TestImage dst(fmt::rgbx8888, 2, 1, {0x00000000});
    draw(dst, src);
    EXPECT_EQ(raw_at(dst, 0, 0), 0u);
    EXPECT_NE(raw_at(dst, 1, 0), 0u);
}

TEST(Draw, RawSourcesRaise)
{
    // The target's 5 must survive, so the refusal has to come before anything is written.
    TestImage src(fmt::raw32, 1, 1, {1});
    TestImage dst(fmt::rgbx8888, 1, 1, {5});
    EXPECT_THROW(draw(dst, src), tovak::Exception);
    EXPECT_EQ(raw_at(dst, 0, 0), 5u);
}

TEST(AlphaK, MixesWithAConstantAlpha)
{
    const uint32_t s = 0x0A3264C8; // blue 200, green 100, red 50, alpha 10
    // At k = 100 the channels mix as two cut products, blue being (12 * 100 >> 8) + (3 * 156 >> 8)
    // = 4 + 1 = 5, and the target's alpha 9 stays. At 255 the pixel is converted whole, alpha
    // included, and at 0 nothing changes.
    struct Case {
        uint32_t k, expected;
    } cases[] = {{100, 0x9A95}, {255, 0x136C}, {0, 0x9FC3}};
    for (const auto& c : cases) {
        TestImage src(fmt::rgba8888, 1, 1, {s});
        TestImage dst(fmt::rgba4444, 1, 1, {0x9FC3});
        alpha_k(dst, src, c.k);
        EXPECT_EQ(raw_at(dst, 0, 0), c.expected) << c.k;
    }
    // The rounding depends on the pair. For rgb565 onto rgb565 the difference is scaled and
    // rounded down: at k = 100 red is 10 + (10 * 100 >> 8) = 13 and green is 40 + (-30 * 100 >> 8)
    // = 40 - 12 = 28. For rgbx8888 onto itself the source is scaled even at 255, so 128 becomes
    // 128 * 255 >> 8 = 127.
    struct PairCase {
        int32_t to;
        uint32_t t;
        int32_t from;
        uint32_t s, k, expected;
    } pairs[] = {
        {fmt::rgbx8888, 0xAB000000, fmt::rgb888, 0xFFFFFF, 128, 0xAB7F7F7F},
        {fmt::rgba8888, 0x00000000, fmt::rgbx8888, 0x55102030, 255, 0xFF102030},
        {fmt::rgbx8888, 0x00000000, fmt::rgba8888, 0x55102030, 255, 0x55102030},
        {fmt::rgbx8888, 0xAB000000, fmt::rgbx8888, 0x0001807F, 255, 0xAB007F7E}, // no short path at 255
        {fmt::rgb565, (10u << 11) | (40u << 5) | 20u, fmt::rgb565, (20u << 11) | (10u << 5) | 20u, 255,
         (19u << 11) | (10u << 5) | 20u},
        {fmt::rgb565, (10u << 11) | (40u << 5) | 20u, fmt::rgb565, (20u << 11) | (10u << 5) | 20u, 100,
         (13u << 11) | (28u << 5) | 20u},
        {fmt::rgba8888, 0x80000000, fmt::rgba8888, 0x00FFFFFF, 128, 0x807F7F7F}, // source alpha plays no part
    };
    for (const auto& c : pairs) {
        TestImage src(c.from, 1, 1, {c.s});
        TestImage dst(c.to, 1, 1, {c.t});
        alpha_k(dst, src, c.k);
        EXPECT_EQ(raw_at(dst, 0, 0), c.expected) << std::hex << c.s << " k " << std::dec << c.k;
    }
}

TEST(AlphaK, KeysPalettesAndRefusals)
{
    TestImage src(fmt::rgbx8888, 2, 1, {0xAA102030, 0x00102031});
    src.set_color_key(0x00102030); // the unused byte is not compared
    TestImage dst(fmt::rgbx8888, 2, 1, {0});
    alpha_k(dst, src, 128);
    EXPECT_EQ(raw_at(dst, 0, 0), 0u);
    EXPECT_NE(raw_at(dst, 1, 0), 0u);

    Palette palette(fmt::rgbx8888, 2, "\xFF\xFF\xFF\x00\x00\x00\x00\x00");
    ImageRow idx(2, 1, PelFmt(fmt::index8, &palette));
    set_raw(idx, 0, 0, 0);
    set_raw(idx, 1, 0, 1);
    idx.set_color_key(1);
    TestImage pd(fmt::rgb565, 2, 1, {0});
    alpha_k(pd, idx, 255);
    EXPECT_EQ(raw_at(pd, 0, 0), 30u << 11 | 62u << 5 | 30u); // the difference form: s - 1 where s > t
    EXPECT_EQ(raw_at(pd, 1, 0), 0u);                         // the key index is skipped

    EXPECT_THROW(alpha_k(idx, dst, 100), tovak::Exception); // palette target
    // A raw format is refused as the source too, even though the target is an ordinary one.
    TestImage raw(fmt::raw16, 2, 1, {0});
    EXPECT_THROW(alpha_k(dst, raw, 100), tovak::Exception);
}

// The AVX2 kernels must give exactly the plain kernels' bytes.
TEST(PixelKernels, SimdTwinMatchesPlainByteForByte)
{
    // Null means there is no second kernel set to compare with, so the test is skipped.
    const PixelKernels* simd = simd_pixel_kernels();
    if (!simd)
        GTEST_SKIP() << "no AVX2";
    const PixelKernels& plain = plain_pixel_kernels();
    uint32_t seed = 777;
    // With 8 pixels to a vector, 1031 = 128 * 8 + 7 leaves a tail of 7, so the code for leftover
    // pixels runs as well.
    constexpr int32_t n = 1031; // not a multiple of any vector width
    // Sized for 4 bytes a pixel. Kernels with narrower pixels use only the front, and the rest
    // must then stay equal too.
    std::vector<uint8_t> src(n * 4), dst(n * 4), a, b;
    for (int round = 0; round < 8; ++round) {
        for (auto& v : src)
            v = uint8_t(testsupport::random_u32(seed));
        for (auto& v : dst)
            v = uint8_t(testsupport::random_u32(seed));
        // Every third pixel gets alpha 0 when its index is even and 0xFF when it is odd: 0, 6 and
        // 12 are transparent, 3, 9 and 15 opaque.
        for (int i = 0; i < n; i += 3) // plenty of the two short paths
            src[size_t(i) * 4 + 3] = (i % 2) ? 0xFF : 0x00;
        // The key is pixel 10 of the source (bytes 40 to 43, lowest first), so the keyed kernel
        // meets at least one match.
        const uint32_t key = uint32_t(src[40] | src[41] << 8 | src[42] << 16 | uint32_t(src[43]) << 24);
        // Both kernels start from the same copy of dst, so no check sees what an earlier one
        // wrote.
        auto check = [&](const char* what, auto&& call) {
            a = dst;
            b = dst;
            call(plain, a.data());
            call(*simd, b.data());
            EXPECT_EQ(a, b) << what;
        };
        check("blend", [&](const PixelKernels& k, uint8_t* d) { k.blend_8888(d, src.data(), n, 0); });
        check("blend keyed", [&](const PixelKernels& k, uint8_t* d) { k.blend_8888_keyed(d, src.data(), n, key); });
        // The constant alpha goes from 0 to 252 in steps of 36 over the eight rounds.
        check("alpha k",
              [&](const PixelKernels& k, uint8_t* d) { k.alpha_k_x8888(d, src.data(), n, 0, uint32_t(round * 36)); });
        check("to 565", [&](const PixelKernels& k, uint8_t* d) { k.copy_8888_to_565(d, src.data(), n, 0); });
        check("888 to a8888", [&](const PixelKernels& k, uint8_t* d) { k.copy_888_to_a8888(d, src.data(), n, 0); });
        check("888 to x8888", [&](const PixelKernels& k, uint8_t* d) { k.copy_888_to_x8888(d, src.data(), n, 0); });
        check("fill 32", [&](const PixelKernels& k, uint8_t* d) { k.fill_32(d, n, key); });
        check("fill 16", [&](const PixelKernels& k, uint8_t* d) { k.fill_16(d, n, key); });
    }
    // Set up before the switch is touched, so later tests get the SIMD kernels back however this
    // scope is left.
    testsupport::OnScopeExit back_to_the_best([] { set_simd_kernels_enabled(true); });
    set_simd_kernels_enabled(false);
    // Addresses are compared, not contents: the call must hand out the very table that was chosen.
    EXPECT_EQ(&pixel_kernels(), &plain);
    set_simd_kernels_enabled(true);
    EXPECT_EQ(&pixel_kernels(), simd);
}

} // namespace
