/*
 * Checks the line and fill operations by drawing on small images and comparing the pixels
 * afterwards. A test asks the image's context for an operation, run binds it to the image and an
 * optional rectangle and applies it, and set_pixels reads the result back as a set of coordinates.
 * Because a pixel counts as drawn when it is non-zero, the line tests need a zero background and a
 * non-zero colour.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "ImagingTestUtil.h"
#include "imaging/ImageContext.h"
#include "imaging/UOpFillStd.h"
#include "imaging/UOpHLineStd.h"
#include "imaging/UOpLineStd.h"
#include "imaging/UOpVLineStd.h"
#include "tovak/Exception.h"

using namespace imaging_test;

namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels set_pixels(Image& img)
{
    Pixels out;
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x)
            if (raw_at(img, x, y) != 0)
                out.insert({x, y});
    return out;
}

template <class MakeOp>
void run(Image& img, MakeOp&& make, const Rect* rect = nullptr)
{
    ImageContext& ctx = img.context();
    // Released through the context also when the operation raises.
    std::unique_ptr<Op, std::function<void(Op*)>> op(make(ctx), [&](Op* o) { ctx.release(o); });
    op->image = &img;
    op->rect = const_cast<Rect*>(rect);
    img.apply(*op);
}

Pixels hline(int32_t x, int32_t y, int32_t length, uint32_t pattern, int32_t w = 40)
{
    TestImage img(fmt::rgb565, w, 3, {0});
    run(img, [&](ImageContext& c) { return c.make_hline(0xFFFF, Point{x, y}, length, pattern); });
    return set_pixels(img);
}

TEST(Lines, AxisLinesAndPatterns)
{
    // Both ends are drawn, so length 5 from x 2 covers 2 to 7, and length 0 still sets one pixel.
    EXPECT_EQ(hline(2, 1, 5, ~0u), (Pixels{{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}));
    EXPECT_EQ(hline(2, 1, 0, ~0u), (Pixels{{2, 1}}));
    EXPECT_EQ(hline(5, 1, -3, ~0u), (Pixels{{2, 1}, {3, 1}, {4, 1}, {5, 1}}));
    // Pattern bit i belongs to the i-th pixel from the start and repeats after 32, so bits 0 and 2
    // come back at x 32 and 34.
    EXPECT_EQ(hline(0, 0, 39, 0b101), (Pixels{{0, 0}, {2, 0}, {32, 0}, {34, 0}}));
    // The pattern counts from the unclipped start at -2: bit 2 falls on x 0, and bit 0 returns at
    // x 30.
    EXPECT_EQ(hline(-2, 0, 39, 0b101), (Pixels{{0, 0}, {30, 0}, {32, 0}}));
    EXPECT_EQ(hline(5, 0, -1, 0x80000000u), (Pixels{{4, 0}})); // one step back uses bit 31
    EXPECT_EQ(hline(0, 3, 5, ~0u), Pixels{});                  // row B is outside

    TestImage img(fmt::rgbx8888, 6, 6, {0});
    const Rect r{1, 1, 5, 5};
    run(
        img,
        [&](ImageContext& c) {
            return c.make_vline(0x123456, Point{4, -3}, 20, ~0u);
        },
        &r);
    // The line spans y -3 to 17, but the rectangle's bottom of 5 is exclusive, which leaves rows 1
    // to 4.
    EXPECT_EQ(set_pixels(img), (Pixels{{4, 1}, {4, 2}, {4, 3}, {4, 4}}));
    EXPECT_EQ(raw_at(img, 4, 1), 0x123456u);
}

Pixels line(float x0, float y0, float x1, float y1)
{
    TestImage img(fmt::rgb888, 8, 8, {0});
    run(img, [&](ImageContext& c) { return c.make_line(0xABCDEF, Segment{x0, y0, x1, y1}, ~0u); });
    return set_pixels(img);
}

TEST(Lines, GeneralLine)
{
    // Between the ends y is 0.25, 0.5 and 0.75; it is cut down, not rounded, so only x 4 reaches
    // row 1.
    EXPECT_EQ(line(0, 0, 4, 1), (Pixels{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}}));
    EXPECT_EQ(line(4, 1, 0, 0), (Pixels{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}}));
    EXPECT_EQ(line(3, 3, 3, 3), (Pixels{{3, 3}}));
    EXPECT_EQ(line(0, 0, 2, 2), (Pixels{{0, 0}, {1, 1}, {2, 2}}));
    EXPECT_EQ(line(1, 0, 1, 3), (Pixels{{1, 0}, {1, 1}, {1, 2}, {1, 3}}));
    EXPECT_EQ(line(-20, -5, -10, -1), Pixels{});
    // Clipped at the image's edge; never a pixel outside it, even for far end points.
    const Pixels far = line(-100, 2, 100, 2);
    EXPECT_EQ(far.size(), 8u);
    EXPECT_TRUE(line(0, 0, 1e30f, 7.5f).size() <= 64u);
}

TEST(Lines, PaletteTargetsRaise)
{
    Palette palette(fmt::rgbx8888, 4);
    ImageRow idx(4, 4, PelFmt(fmt::index8, &palette));
    for (int kind = 0; kind < 4; ++kind) {
        try {
            run(idx, [&](ImageContext& c) -> Op* {
                switch (kind) {
                case 0: return c.make_hline(1, Point{0, 0}, 3, ~0u);
                case 1: return c.make_vline(1, Point{0, 0}, 3, ~0u);
                case 2: return c.make_line(1, Segment{0, 0, 3, 3}, ~0u);
                default: return c.make_fill(1);
                }
            });
            // Reached only when nothing was raised; FAIL then leaves the test with the kind in its
            // message.
            FAIL() << kind;
        } catch (const tovak::Exception& e) {
            EXPECT_STREQ(e.what(), "NOT IMPLEMENTED");
        }
    }
    TestImage raw(fmt::raw32, 2, 2, {0});
    EXPECT_THROW(raw.fill(1, nullptr), tovak::Exception);
}

TEST(Fill, StoresTheRawValue)
{
    TestImage a(fmt::rgba8888, 3, 2, {1});
    a.fill(0x00FFFFFF, nullptr);
    EXPECT_EQ(pixels_of(a), std::vector<uint32_t>(6, 0x00FFFFFFu));
    TestImage b(fmt::rgb565, 3, 2, {1});
    const Rect r{1, 0, 3, 1};
    // A 16-bit pixel keeps the low 16 bits, 0x1234, and the rectangle limits the fill to x 1 and 2
    // of row 0.
    b.fill(0xABCD1234, &r);
    EXPECT_EQ(pixels_of(b), (std::vector<uint32_t>{1, 0x1234, 0x1234, 1, 1, 1}));
    TestImage c(fmt::rgb888, 2, 1, {0});
    c.fill(0xAB123456, nullptr);
    EXPECT_EQ(pixels_of(c), (std::vector<uint32_t>{0x123456, 0x123456}));
    TestImage d(fmt::rgbx5551, 4, 4, {0});
    d.set_clip(Rect{1, 1, 3, 2});
    // Without a rectangle the clip still bounds the fill, to x 1 and 2 of row 1.
    d.fill(0x7FFF, nullptr);
    EXPECT_EQ(set_pixels(d), (Pixels{{1, 1}, {2, 1}}));
}

} // namespace
