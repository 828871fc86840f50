/*
 * Checks what assign stores when it copies pixels between formats. One test runs each pair of
 * direct formats over random pixels and compares the result with a small model built on
 * convert_pixel. The others fix single values by hand, which also guards against a mistake that
 * the model and the copy might share. They go on to colour keys, palettes, index targets, raw
 * formats and empty rectangles, mostly by filling the target with a marker value first and looking
 * for where it survives.
 */
#include <gtest/gtest.h>

#include "ImagingTestUtil.h"
#include "imaging/ImageContext.h"
#include "imaging/OpAssignStd.h"
#include "support/TestSupport.h"
#include "tovak/Exception.h"

using namespace imaging_test;

namespace {

// Gives the stored bits that belong to no channel. Formats that use every bit, or are not listed,
// give 0.
uint32_t unused_bits(int32_t id)
{
    switch (id) {
    case fmt::rgbx8888: return 0xFF000000u;
    case fmt::rgbx5551: return 0x8000u;
    case fmt::rgbx4444: return 0xF000u;
    default: return 0;
    }
}

// What one copied pixel must become: the conversion, with the target's unused bits kept, except for
// the pairs whose layouts allow the whole value to be copied.
uint32_t expected_copy(int32_t to, int32_t from, uint32_t t, uint32_t s)
{
    // Here the source's top bits replace the target's, so an rgba8888 alpha ends up in the unused
    // byte of rgbx8888.
    if (to == from || (to == fmt::rgbx8888 && from == fmt::rgba8888))
        return s;
    // Relies on convert_pixel leaving the unused bits 0. For rgb565 0x001F onto rgbx4444 0x5234 it
    // joins 0x000F with 0x5000 to 0x500F.
    return convert_pixel(s, from, to) | (t & unused_bits(to));
}

TEST(Copy, EveryPairOfDirectFormatsAgreesWithThePixelConversion)
{
    uint32_t seed = 12345;
    for (int32_t to : direct_formats) {
        for (int32_t from : direct_formats) {
            std::vector<uint32_t> sv, tv;
            for (int i = 0; i < 7 * 5; ++i) {
                // Masked to the bits the format can store, because the values are later compared
                // with what is read back from the image.
                sv.push_back(testsupport::random_u32(seed) & format_mask(from));
                tv.push_back(testsupport::random_u32(seed) & format_mask(to));
            }
            TestImage src(from, 7, 5, sv);
            // The target is larger than the source, and the copy starts at (1, 2), so columns 0
            // and 8 and rows 0 and 1 must keep their old values.
            TestImage dst(to, 9, 7, tv);
            const std::vector<uint32_t> before = pixels_of(dst);
            dst.assign(1, 2, src, nullptr);
            for (int32_t y = 0; y < 7; ++y)
                for (int32_t x = 0; x < 9; ++x) {
                    const uint32_t old = before[size_t(y * 9 + x)];
                    const bool inside = x >= 1 && x < 8 && y >= 2 && y < 7;
                    // Target positions are turned back into source ones: (3, 4) comes from source
                    // pixel (2, 2), which is sv[2 * 7 + 2] = sv[16].
                    const uint32_t want = inside ? expected_copy(to, from, old, sv[size_t((y - 2) * 7 + x - 1)]) : old;
                    ASSERT_EQ(raw_at(dst, x, y), want) << to << " <- " << from << " at " << x << "," << y;
                }
        }
    }
}

struct PixelCase {
    int32_t from;
    uint32_t s;
    int32_t to;
    uint32_t t, expected;
};

TEST(Copy, PixelRulesOfThePairs)
{
    // Narrowing keeps the top bits, so 0x80 becomes 16 in 5 bits and grey 0x808080 becomes 0xC210
    // with the alpha bit set. Widening repeats the top bits: in 0x8F84 the 4-bit green 8 (1000)
    // becomes 100010 = 34 in rgb565. Sources without alpha arrive opaque, and a target's unused
    // bits stay, as 0xAB does.
    const PixelCase cases[] = {
        {fmt::rgb565, 0x07E0, fmt::rgbx8888, 0xAB000000, 0xAB00FF00},
        {fmt::rgba5551, 0x83E0, fmt::rgbx8888, 0xAB000000, 0xAB00FF00},
        {fmt::rgbx8888, 0x00FF8000, fmt::rgba5551, 0, 0xFE00},
        {fmt::rgbx8888, 0x00808080, fmt::rgba5551, 0, 0xC210},
        {fmt::rgb565, 0x001F, fmt::rgba4444, 0, 0xF00F},
        {fmt::rgb565, 0x001F, fmt::rgbx4444, 0x5234, 0x500F},
        {fmt::rgb565, 0x07E0, fmt::rgba4444, 0, 0xF0F0},
        {fmt::rgba8888, 0x12345678, fmt::rgbx8888, 0x99000000, 0x12345678},
        {fmt::rgbx8888, 0xAB102030, fmt::rgba8888, 0, 0xFF102030},
        {fmt::rgba5551, 0xFFFF, fmt::rgbx5551, 0x0000, 0x7FFF},
        {fmt::rgba5551, 0xFFFF, fmt::rgbx5551, 0x8000, 0xFFFF},
        {fmt::rgbx5551, 0x7FFF, fmt::rgba5551, 0, 0xFFFF},
        {fmt::rgba4444, 0x8F84, fmt::rgba8888, 0, 0x88FF8844},
        {fmt::rgba4444, 0x8F84, fmt::rgb565, 0, 0xFC48},
    };
    for (const auto& c : cases) {
        TestImage src(c.from, 1, 1, {c.s});
        TestImage dst(c.to, 1, 1, {c.t});
        dst.assign(0, 0, src, nullptr);
        EXPECT_EQ(raw_at(dst, 0, 0), c.expected) << std::hex << c.s;
    }
}

TEST(Copy, KeyedSourceSkipsItsKey)
{
    // 0xFC00 differs from the key only in the unused top bit and is skipped with it, while 0x7C01
    // differs in blue and is copied.
    TestImage src(fmt::rgbx5551, 3, 1, {0x7C00, 0xFC00, 0x7C01});
    src.set_color_key(0x7C00);
    TestImage dst(fmt::rgbx5551, 3, 1, {0x1111});
    dst.assign(0, 0, src, nullptr);
    EXPECT_EQ(pixels_of(dst), (std::vector<uint32_t>{0x1111, 0x1111, 0x7C01}));

    // Rgba8888 keys compare alpha too.
    TestImage a(fmt::rgba8888, 2, 1, {0xFF102030, 0x80102030});
    a.set_color_key(0xFF102030);
    TestImage at(fmt::rgba8888, 2, 1, {0});
    at.assign(0, 0, a, nullptr);
    EXPECT_EQ(pixels_of(at), (std::vector<uint32_t>{0, 0x80102030}));
}

TEST(Copy, PaletteAndIndexSources)
{
    Palette palette(fmt::rgbx8888, 2, "\x00\x00\xFF\x00\x00\xFF\x00\x00");
    ImageRow idx(3, 1, PelFmt(fmt::index8, &palette));
    set_raw(idx, 0, 0, 0);
    set_raw(idx, 1, 0, 1);
    set_raw(idx, 2, 0, 44); // past the palette's end: reads 0, never beyond the entries
    TestImage dst(fmt::rgb565, 3, 1, {0x1234});
    dst.assign(0, 0, idx, nullptr);
    EXPECT_EQ(pixels_of(dst), (std::vector<uint32_t>{0xF800, 0x07E0, 0x0000}));

    idx.set_color_key(300); // no index matches a key above 255
    // Puts the marker back, so the pixel read below must come from the second copy.
    dst.fill(0x1234, nullptr);
    dst.assign(0, 0, idx, nullptr);
    EXPECT_EQ(raw_at(dst, 0, 0), 0xF800u);

    // Index to index copies the bytes; the key compares its low 8 bits.
    TestImage plain_idx(fmt::index8, 3, 1, {7, 44, 9});
    // 300 is 0x12C, whose low 8 bits are 44, so the middle pixel is skipped and keeps the target's
    // 1.
    plain_idx.set_color_key(300);
    TestImage to_idx(fmt::index8, 3, 1, {1});
    to_idx.assign(0, 0, plain_idx, nullptr);
    EXPECT_EQ(pixels_of(to_idx), (std::vector<uint32_t>{7, 1, 9}));

    // An index target ignores a direct-colour source.
    TestImage rgb(fmt::rgb888, 3, 1, {0x123456});
    // No exception is expected here; the target still holds the result of the previous copy.
    to_idx.assign(0, 0, rgb, nullptr);
    EXPECT_EQ(pixels_of(to_idx), (std::vector<uint32_t>{7, 1, 9}));
}

TEST(Copy, RawFormatsAreRefusedOrIgnored)
{
    TestImage raw32(fmt::raw32, 2, 2, {0xDEADBEEF});
    TestImage dst(fmt::rgb565, 2, 2, {0x1234});
    // Caught by hand instead of with EXPECT_THROW, because the message is checked as well.
    try {
        dst.assign(0, 0, raw32, nullptr);
        FAIL() << "no exception";
    } catch (const tovak::Exception& e) {
        EXPECT_STREQ(e.what(), "NOT IMPLEMENTED");
    }
    EXPECT_EQ(pixels_of(dst), std::vector<uint32_t>(4, 0x1234));
    TestImage raw16(fmt::raw16, 2, 2, {0x5555});
    TestImage src(fmt::rgb565, 2, 2, {0xFFFF});
    // A raw target is passed over silently, unlike a raw source, which raises.
    raw16.assign(0, 0, src, nullptr);
    EXPECT_EQ(pixels_of(raw16), std::vector<uint32_t>(4, 0x5555));
    // Releasing null must be accepted.
    ImageContext::instance().release(nullptr);
}

TEST(Copy, WholeCopiesKeepUnusedBitsAndEmptyRectanglesCopyNothing)
{
    // 0x8001 and 0xFFFF have the unused bit set, and it has to arrive with the rest of the value.
    TestImage a(fmt::rgbx5551, 4, 1, {0x8001, 0x0002, 0xFFFF, 0x7FFF});
    TestImage b(fmt::rgbx5551, 4, 1, {0});
    b.assign(0, 0, a, nullptr);
    EXPECT_EQ(pixels_of(b), pixels_of(a));
    // Left equals right, so the width is 0 although the height is 1.
    const Rect empty{1, 0, 1, 1};
    TestImage c(fmt::rgbx5551, 4, 1, {0});
    c.assign(0, 0, a, &empty);
    EXPECT_EQ(pixels_of(c), std::vector<uint32_t>(4, 0));
}

} // namespace
