/*
 * Compares resized images with fixed expected pixels, covering averaging with clamped or wrapped
 * edges, nearest-pixel sampling, colour keys and odd sizes. The averaging cases use grey images:
 * Grey turns a list of numbers into Rgb888 pixels, and grey_values turns the result back while
 * checking that the three channels still agree. K stands for a key pixel in both directions.
 */
#include <gtest/gtest.h>

#include "ImagingTestUtil.h"
#include "tovak/Exception.h"

using namespace imaging_test;

namespace {

// Lies outside 0 to 255, so it cannot be taken for a grey value.
constexpr int K = -1; // a key pixel in the grey helpers
// Not a grey, so averaging grey pixels can never produce the key by accident.
constexpr uint32_t key_colour = 0xFF00FF;

std::vector<uint32_t> grey_pixels(const std::vector<int>& values)
{
    std::vector<uint32_t> px;
    for (int v : values)
        px.push_back(v == K ? key_colour : uint32_t(v) * 0x010101u);
    return px;
}

// A grey Rgb888 image: every channel holds the value; K marks a key pixel.
struct Grey : TestImage {
    Grey(int32_t w, int32_t h, const std::vector<int>& values, bool keyed = false)
        : TestImage(fmt::rgb888, w, h, grey_pixels(values))
    {
        if (keyed)
            set_color_key(key_colour);
    }
};

std::vector<int> grey_values(Image& img)
{
    std::vector<int> out;
    for (uint32_t p : pixels_of(img)) {
        if (p == key_colour) {
            out.push_back(K);
            continue;
        }
        // Raw Rgb888 pixels hold three bytes, so p >> 16 needs no mask.
        EXPECT_TRUE((p & 0xFF) == ((p >> 8) & 0xFF) && (p & 0xFF) == (p >> 16)) << std::hex << p;
        out.push_back(int(p & 0xFF));
    }
    return out;
}

struct ResizeCase {
    const char* name;
    int32_t sw, sh;
    std::vector<int> source;
    bool keyed;
    int32_t mode, dw, dh;
    std::vector<int> expected;
};

TEST(Resize, AveragingExamples)
{
    // Means are truncated: the first box holds 1, 2, 5 and 6, whose mean 3.5 becomes 3. When
    // enlarging 2 to 4, clamping steps by 1/4 of a source pixel and stops short of the last one
    // (0.75 * 255 = 191), while wrapping steps by 1/2 and blends the last pixel with the first,
    // (255 + 0) / 2 = 127. Key pixels are left out of a mean, so K, 10, 20, K gives 15; the key
    // comes out only where the whole source is key.
    const ResizeCase cases[] = {
        {"whole-ratio box",
         4,
         4,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
         false,
         1,
         2,
         2,
         {3, 5, 11, 13}},
        {"enlarge clamp", 2, 1, {0, 255}, false, 1, 4, 1, {0, 63, 127, 191}},
        {"enlarge wrap", 2, 1, {0, 255}, false, 2, 4, 1, {0, 127, 255, 127}},
        {"thirds clamp", 2, 1, {0, 90}, false, 1, 3, 1, {0, 29, 59}},
        {"thirds wrap", 2, 1, {0, 90}, false, 2, 3, 1, {0, 74, 60}},
        {"shrink 2.5", 5, 1, {0, 30, 60, 90, 120}, false, 1, 2, 1, {30, 95}},
        {"kept width resampled",
         4,
         4,
         {10, 20, 30, 40},
         false,
         1,
         4,
         3,
         {10, 18, 27, 32, 10, 18, 27, 32, 10, 18, 27, 32}},
        {"2x2 to 3x3 clamp", 2, 2, {0, 255, 255, 0}, false, 1, 3, 3, {0, 84, 169, 84, 113, 141, 169, 141, 113}},
        {"2x2 to 3x3 wrap xy", 2, 2, {0, 255, 255, 0}, false, 4, 3, 3, {0, 212, 170, 212, 70, 99, 170, 99, 113}},
        {"one column clamps", 1, 2, {40, 80}, false, 1, 3, 2, {40, 40, 40, 60, 60, 60}}, // kept height is resampled
        {"one pixel", 1, 1, {77}, false, 3, 2, 3, {77, 77, 77, 77, 77, 77}},
        {"keyed block", 2, 2, {K, 10, 20, K}, true, 1, 1, 1, {15}},
        {"keyed all key", 2, 2, {K, K, K, K}, true, 2, 1, 1, {K}},
        {"keyed enlarge", 2, 1, {K, 100}, true, 1, 4, 1, {100, 100, 100, 100}},
        {"keyed 3x3 clamp", 2, 2, {K, 200, 100, K}, true, 1, 3, 3, {200, 200, 200, 166, 166, 166, 133, 133, 133}},
        {"keyed 3x3 wrap x", 2, 2, {K, 200, 100, K}, true, 2, 3, 3, {200, 200, 200, 166, 183, 166, 133, 166, 133}},
        {"keyed shrink clamp", 3, 3, {K, 10, 20, 30, K, 50, 60, 70, K}, true, 1, 2, 2, {16, 33, 61, 60}},
        {"keyed shrink wrap", 3, 3, {K, 10, 20, 30, K, 50, 60, 70, K}, true, 2, 2, 2, {16, 33, 61, 60}},
        {"keyed single key pixel", 1, 1, {K}, true, 1, 3, 2, {K, K, K, K, K, K}},
    };
    for (const auto& c : cases) {
        Grey src(c.sw, c.sh, c.source, c.keyed);
        ImageRow dst;
        dst.resize(src, c.dw, c.dh, c.mode);
        EXPECT_EQ(grey_values(dst), c.expected) << c.name;
        EXPECT_FALSE(dst.key_on) << c.name; // an ImageRow loses its key when reset
    }
}

TEST(Resize, NearestNeighbour)
{
    TestImage two(fmt::rgb565, 2, 1, {0x1111, 0x2222});
    ImageRow wide;
    wide.resize(two, 4, 1, resample_nearest);
    EXPECT_EQ(pixels_of(wide), (std::vector<uint32_t>{0x1111, 0x1111, 0x2222, 0x2222}));
    TestImage five(fmt::rgba8888, 5, 1, {10, 11, 12, 13, 14});
    ImageRow narrow;
    // Sampling takes the source pixel under each destination centre: 0.5 * 2.5 = 1.25 and 1.5 *
    // 2.5 = 3.75 pick pixels 1 and 3.
    narrow.resize(five, 2, 1, resample_nearest);
    EXPECT_EQ(pixels_of(narrow), (std::vector<uint32_t>{11, 13}));

    // Index images are never averaged and keep their palette.
    Palette palette(fmt::rgbx8888, 2);
    ImageRow idx(5, 1, PelFmt(fmt::index8, &palette));
    // Indices 2 to 4 lie past the two palette entries; index 3 must still come through the resize
    // unchanged.
    for (int x = 0; x < 5; ++x)
        set_raw(idx, x, 0, uint32_t(x));
    ImageRow out;
    out.resize(idx, 2, 1, resample_wrap_xy);
    EXPECT_EQ(pixels_of(out), (std::vector<uint32_t>{1, 3}));
    ASSERT_NE(out.format.palette(), nullptr);
    EXPECT_EQ(out.format.palette()->count(), 2u);
}

TEST(Resize, ChannelsAverageAtTheirStoredWidths)
{
    TestImage a(fmt::rgba5551, 2, 2, {0x8000, 0x8000, 0x8000, 0x0000});
    ImageRow ad;
    ad.resize(a, 1, 1, resample_clamp);
    EXPECT_EQ(raw_at(ad, 0, 0), 0u); // mean alpha 0.75 truncates
    // The mean of 31 and 30 is cut to 30. Averaging in eight bits would give (255 + 247) / 2 =
    // 251, which rounds back to 31.
    TestImage r(fmt::rgb565, 2, 2, {31u << 11, 30u << 11});
    ImageRow rd;
    rd.resize(r, 1, 1, resample_clamp);
    EXPECT_EQ(raw_at(rd, 0, 0), 30u << 11);
}

TEST(Resize, WrapXYComparesRgba8888KeysAsOpaque)
{
    // Key 0x00FF0000 (transparent red): under mode 4 only opaque red counts as key.
    TestImage src(fmt::rgba8888, 2, 2, {0x00FF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000});
    src.set_color_key(0x00FF0000);
    ImageRow d4, d1;
    d4.resize(src, 1, 1, resample_wrap_xy);
    EXPECT_EQ(raw_at(d4, 0, 0), 0x00FF0000u); // only the transparent pixel is collected
    TestImage all(fmt::rgba8888, 2, 2, {0xFFFF0000});
    all.set_color_key(0x00FF0000);
    d4.resize(all, 1, 1, resample_wrap_xy);
    EXPECT_EQ(raw_at(d4, 0, 0), 0xFFFF0000u); // nothing collected: the key with alpha 0xFF
    // Here the transparent pixel is the one left out, which leaves three opaque ones to average.
    d1.resize(src, 1, 1, resample_clamp);
    EXPECT_EQ(raw_at(d1, 0, 0), 0xFFFF0000u); // modes 1-3 compare the key as stored
}

TEST(Resize, SameSizeAndIntoItself)
{
    Grey src(2, 2, {K, 10, 20, K}, true);
    ImageRow same;
    same.resize(src, 2, 2, resample_clamp);
    EXPECT_EQ(pixels_of(same), pixels_of(src)); // key pixels included
    // With equal sizes the key is carried over, unlike in the averaging cases, where dst ends up
    // without one.
    EXPECT_TRUE(same.key_on);
    EXPECT_EQ(same.key, key_colour);

    const std::vector<uint32_t> before = pixels_of(src);
    src.resize(src, 2, 2, resample_clamp);
    EXPECT_EQ(pixels_of(src), before);

    Grey self(4, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    // The target is also the source, so its old pixels must stay readable until the means are
    // taken; the result equals that of the whole-ratio case with separate images.
    self.resize(self, 2, 2, resample_clamp);
    EXPECT_EQ(grey_values(self), (std::vector<int>{3, 5, 11, 13}));
}

TEST(Resize, UnsupportedModesAndSizesLeaveDefinedPixels)
{
    Grey src(3, 3, {200});
    // An unknown mode still sets the new size but takes nothing from the source: its 200 does not
    // show up.
    for (int mode : {5, -1}) {
        ImageRow dst;
        dst.resize(src, 2, 2, mode);
        EXPECT_EQ(dst.width, 2);
        EXPECT_EQ(pixels_of(dst), std::vector<uint32_t>(4, 0)) << mode;
    }
    TestImage raw(fmt::raw16, 3, 3, {0x7777});
    ImageRow rd;
    rd.resize(raw, 2, 2, resample_clamp);
    EXPECT_EQ(pixels_of(rd), std::vector<uint32_t>(4, 0));
    // Zero sizes divide nothing.
    ImageRow zero;
    zero.resize(src, 0, 5, resample_clamp);
    EXPECT_EQ(zero.width, 0);
    ImageRow empty_src, from_empty;
    empty_src.reset(0, 0, PelFmt(fmt::rgb888));
    // An empty source has no pixel to sample, so the target gets its size and zero pixels.
    from_empty.resize(empty_src, 2, 1, resample_clamp);
    EXPECT_EQ(pixels_of(from_empty), std::vector<uint32_t>(2, 0));
}

} // namespace
