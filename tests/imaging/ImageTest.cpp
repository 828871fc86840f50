/*
 * Checks the image class itself: reading pixels, finding the bounds of what is not transparent,
 * setting colour keys, cloning and resetting. The tests write raw values, change the image's state
 * step by step and look at its public fields or pixels after each step, so the order of the
 * statements within a test matters.
 */
#include <gtest/gtest.h>

#include "ImagingTestUtil.h"
#include "tovak/Exception.h"

using namespace imaging_test;

namespace {

TEST(Image, GetPixelReadsStoredValuesWithinBounds)
{
    TestImage x(fmt::rgbx8888, 2, 2, {0xAB123456});
    // The unused top byte 0xAB is masked off, whereas the rgba8888 read below keeps it as alpha.
    EXPECT_EQ(x.get_pixel(1, 1), 0x00123456u);
    EXPECT_EQ(x.get_pixel(2, 0), 0u);
    EXPECT_EQ(x.get_pixel(-1, 0), 0u);
    EXPECT_EQ(x.get_pixel(0, 1000000), 0u);
    TestImage a(fmt::rgba8888, 1, 1, {0xAB123456});
    EXPECT_EQ(a.get_pixel(0, 0), 0xAB123456u);
    for (int32_t id : {fmt::raw16, fmt::raw32, fmt::raw88}) {
        TestImage r(id, 1, 1, {0x1234});
        EXPECT_EQ(r.get_pixel(0, 0), 0u);
    }
}

TEST(Image, OpaqueBounds)
{
    TestImage img(fmt::rgb565, 8, 8, {0x1111});
    img.set_color_key(0x1111);
    // Starts with values that cannot be the answer, so the test sees that an image with nothing
    // opaque really writes zeros.
    Rect out{9, 9, 9, 9};
    img.opaque_bounds(out);
    EXPECT_EQ(out, (Rect{0, 0, 0, 0}));
    set_raw(img, 3, 5, 0x2222);
    img.clear_color_key(); // still compares with the last key
    img.opaque_bounds(out);
    // Right and bottom are one past the last pixel, so the single pixel (3, 5) gives 4 and 6.
    // Adding (6, 1) widens this to {3, 1, 7, 6}.
    EXPECT_EQ(out, (Rect{3, 5, 4, 6}));
    set_raw(img, 6, 1, 0x2222);
    img.opaque_bounds(out);
    EXPECT_EQ(out, (Rect{3, 1, 7, 6}));

    // No key is set here: alpha 0 alone makes the pixels transparent, whatever their colour.
    TestImage alpha(fmt::rgba8888, 3, 3, {0x00FFFFFF});
    alpha.opaque_bounds(out);
    EXPECT_EQ(out, (Rect{0, 0, 0, 0}));
    // For rgba4444 the whole value is compared with the key, so 0x8123 counts as opaque though
    // only its alpha differs.
    TestImage a4(fmt::rgba4444, 2, 1, {0x0123, 0x8123});
    a4.set_color_key(0x0123);
    a4.opaque_bounds(out);
    EXPECT_EQ(out, (Rect{1, 0, 2, 1}));
    TestImage x5(fmt::rgbx5551, 2, 1, {0x8123, 0x0123});
    x5.set_color_key(0x0123);
    x5.opaque_bounds(out);
    EXPECT_EQ(out, (Rect{0, 0, 0, 0})); // the unused bit is not compared
}

TEST(Image, ColourKeys)
{
    Palette palette(fmt::rgb565, 2, "\x00\xF8\xE0\x07");
    ImageRow idx(1, 1, PelFmt(fmt::index8, &palette));
    idx.set_color_key(1);
    EXPECT_EQ(idx.key, 1u);
    EXPECT_EQ(idx.key_rgb, 0x0000FF00u);
    // The other direction: the colour is looked up in the palette to get index 0, and key_rgb
    // keeps it as given, alpha included.
    idx.set_color_key_rgba(0xFFFF0000);
    EXPECT_EQ(idx.key, 0u);
    EXPECT_EQ(idx.key_rgb, 0xFFFF0000u);
    TestImage row(fmt::rgb565, 1, 1, {0});
    row.set_color_key(0x1234);
    // Freeing the pixels also switches the key off.
    row.free_pixels();
    EXPECT_FALSE(row.key_on);
}

TEST(Image, CloneCopiesPixelsFormatAndPaletteButNoKeyOrClip)
{
    Palette palette(fmt::rgbx8888, 3);
    ImageRow idx(2, 2, PelFmt(fmt::index8, &palette));
    for (int i = 0; i < 4; ++i)
        set_raw(idx, i % 2, i / 2, uint32_t(i % 3));
    // Clip and key are set before cloning to show that neither keeps any pixel out of the copy.
    idx.set_clip(Rect{0, 0, 1, 1});
    idx.set_color_key(2);
    auto copy = idx.clone();
    EXPECT_FALSE(copy->key_on);
    EXPECT_FALSE(copy->clip_on);
    ASSERT_NE(copy->format.palette(), nullptr);
    EXPECT_NE(copy->format.palette(), &palette);
    EXPECT_EQ(pixels_of(*copy), pixels_of(idx)); // key pixels too, never leftovers of the new block

    TestImage keyed(fmt::rgba8888, 16, 16, {0x11111111, 0x22222222, 0x33333333});
    keyed.set_color_key(0x22222222);
    auto kc = keyed.clone();
    EXPECT_EQ(pixels_of(*kc), pixels_of(keyed));
}

TEST(Image, ResetRefusesOverflowingSizes)
{
    TestImage img(fmt::rgb565, 2, 2, {7});
    // 65536 * 65536 is 2 to the power 32, which wraps to 0 in 32 bits. The size must be refused
    // before the old pixels are dropped, as the checks below show.
    EXPECT_THROW(img.reset(65536, 65536, PelFmt(fmt::rgba8888)), tovak::Exception);
    EXPECT_THROW(img.reset(-1, 4, PelFmt(fmt::rgba8888)), tovak::Exception);
    EXPECT_EQ(img.width, 2);
    EXPECT_EQ(pixels_of(img), std::vector<uint32_t>(4, 7));
    img.reset(0, 0, PelFmt(fmt::rgba8888));
    img.fill(1, nullptr); // nothing to fill, nothing divided
    EXPECT_EQ(img.width, 0);
    // This clip lies outside the empty image. The next reset replaces it with the full new area
    // and leaves clipping on.
    img.set_clip(Rect{5, 5, 9, 9});
    img.reset(3, 3, PelFmt(fmt::rgb888));
    EXPECT_TRUE(img.clip_on);
    EXPECT_EQ(img.clip, (Rect{0, 0, 3, 3}));
}

} // namespace
