// The outline builder: the brush, the three types, the margins and the colourised soft edge.
#include "game/render/ContourImages.h"

#include "media/ExtendedMemoryImage.h"
#include "resources/LinkedImage.h"

#include <gtest/gtest.h>

using namespace tovak::popcap_game;

namespace {

// Makes a w x h picture of one ARGB value; the default 0 is fully transparent. The pixels are
// written directly, so BitsChanged() has to follow to tell the image that its contents differ.
std::shared_ptr<Sexy::ExtendedMemoryImage> picture(int w, int h, uint32_t fill = 0)
{
    auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
    image->Create(w, h);
    std::fill(image->GetBits(), image->GetBits() + w * h, fill);
    image->BitsChanged();
    return image;
}

// Reads one stored ARGB pixel. Nothing is checked: the image must be a MemoryImage and the point
// must lie inside it, as a wrong x would silently read from another row.
uint32_t at(Sexy::Image& image, int x, int y)
{
    return static_cast<Sexy::MemoryImage&>(image).GetBits()[y * image.mWidth + x];
}

const Sexy::Color orange(255, 200, 100, 255);

} // namespace

TEST(ContourImages, TheGlowDiscFallsFromTheCentreCorner)
{
    // A depth of 10 gives a 20 x 20 disc centred on pixel (10, 10). One pixel to the side the
    // alpha is 230, which fits 255 * 9 / 10 = 229.5 rounded; the corner lies about 14 away, beyond
    // the depth, and is clear.
    auto disc = create_glow_disc(Sexy::Color(1, 2, 3, 7), 10);
    ASSERT_EQ(disc->GetWidth(), 20);
    ASSERT_EQ(disc->GetHeight(), 20);
    EXPECT_EQ(at(*disc, 10, 10), 0xFF010203u); // the colour's own alpha is ignored
    EXPECT_EQ(at(*disc, 0, 0), 0u);
    EXPECT_EQ(at(*disc, 11, 10) >> 24, 230u);
    // Depth 0 still returns an image, one of zero width, so the result can be used without a null
    // check here.
    EXPECT_EQ(create_glow_disc(orange, 0)->GetWidth(), 0);
}

TEST(ContourImages, OnePixelGivesADiscOutsideAndItselfInside)
{
    auto one = picture(1, 1, 0xFF000000u);
    // Starts at 7, 7 to show that the offset is overwritten, not added to.
    tovak::math::Point2<float> offset{7, 7};
    auto outside = create_contour_image(*one, orange, contour_outside, 150, 10, true, &offset);
    // The margin is the depth on both sides: 1 + 2 * 10 = 21. The source pixel therefore sits at
    // (10, 10) of the outline, and the offset of -10, -10 lines the two pictures up again.
    ASSERT_EQ(outside->mWidth, 21);
    ASSERT_EQ(outside->mHeight, 21);
    EXPECT_EQ(offset, (tovak::math::Point2<float>{-10, -10}));
    EXPECT_EQ(at(*outside, 11, 10), (230u << 24) | 0xFFC864u);
    EXPECT_EQ(at(*outside, 10, 10), 0u); // the opaque pixel itself
    EXPECT_EQ(at(*outside, 20, 20), 0u);

    // An inside outline cannot leave the picture, so it gets no margin: the size stays 1 x 1 and
    // the offset 0, 0.
    offset = {0, 0};
    auto inside = create_contour_image(*one, orange, contour_inside, 150, 10, true, &offset);
    ASSERT_EQ(inside->mWidth, 1);
    EXPECT_EQ(at(*inside, 0, 0), 0xFFFFC864u);
    EXPECT_EQ(offset, (tovak::math::Point2<float>{0, 0}));

    auto both = create_contour_image(*one, orange, contour_both, 150, 10, true);
    EXPECT_EQ(at(*both, 10, 10), 0xFFFFC864u);
    EXPECT_EQ(at(*both, 11, 10) >> 24, 230u);
}

TEST(ContourImages, TransparentFullAndSoftSources)
{
    // The margins are added even when no pixel is opaque: 5 x 3 becomes 25 x 23, all of it clear.
    auto clear = create_contour_image(*picture(5, 3), orange, contour_outside, 150, 10, true);
    ASSERT_EQ(clear->mWidth, 25);
    ASSERT_EQ(clear->mHeight, 23);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 25; ++x)
            ASSERT_EQ(at(*clear, x, y), 0u);

    // A threshold of 0 is a case of its own: the whole 8 x 8 result (2 + 2 * 3) is filled with the
    // colour, and here the colour's alpha of 200 (0xC8) is kept, unlike in the disc.
    auto filled = create_contour_image(*picture(2, 2), Sexy::Color(1, 2, 3, 200), contour_outside, 0, 3, true);
    EXPECT_EQ(at(*filled, 0, 0), 0xC8010203u);
    EXPECT_EQ(at(*filled, 7, 7), 0xC8010203u);

    // A soft pixel beside an opaque one is copied in the outline colour at its own alpha.
    auto soft = picture(2, 1, 0xFF000000u);
    // Alpha 0x64 is 100, below the threshold of 150, so this pixel is soft rather than opaque. An
    // inside outline puts no glow on it, so it stays clear unless colorize copies it.
    soft->GetBits()[1] = 0x64FFFFFFu;
    soft->BitsChanged();
    auto colourised = create_contour_image(*soft, orange, contour_inside, 150, 1, true);
    EXPECT_EQ(at(*colourised, 1, 0), 0x64FFC864u);
    auto plain = create_contour_image(*soft, orange, contour_inside, 150, 1, false);
    EXPECT_EQ(at(*plain, 1, 0), 0u);
}

TEST(ContourImages, AnOpaqueSquareKeepsItsOwnPixelsClearOutside)
{
    auto square = picture(10, 10, 0xFF000000u);
    auto outside = create_contour_image(*square, orange, contour_outside, 150, 4, false);
    // Outline coordinates are source coordinates plus the margin of 4, so this is source pixel (5,
    // 5). The point (3, 9) below is source (-1, 5), the first column outside the square.
    EXPECT_EQ(at(*outside, 4 + 5, 4 + 5), 0u);
    EXPECT_GT(at(*outside, 3, 9) >> 24, 0u); // just left of the square
    auto inside = create_contour_image(*square, orange, contour_inside, 150, 4, false);
    EXPECT_GT(at(*inside, 0, 5) >> 24, 0u);
    // No margin here, so these are source coordinates. The nearest edge pixel is (9, 5), 4 away,
    // and a disc of depth 4 has faded to nothing there.
    EXPECT_EQ(at(*inside, 5, 5), 0u); // the middle lies deeper than the band
}

// The comparison is case-sensitive, and unmatched text falls back to both rather than failing:
// "Inside" with a capital is not inside.
TEST(ContourImages, TypeTextsAreExact)
{
    EXPECT_EQ(contour_type_from_text("inside"), contour_inside);
    EXPECT_EQ(contour_type_from_text("outside"), contour_outside);
    EXPECT_EQ(contour_type_from_text("Inside"), contour_both);
    EXPECT_EQ(contour_type_from_text("both"), contour_both);
}

TEST(ContourImages, ASubImageGetsAnOutlineAtItsScale)
{
    // A 4 x 4 region of an atlas shown at 2 x 2.
    auto atlas = picture(8, 8, 0xFF000000u);
    Sexy::LinkedImage sub;
    sub.set_parent(atlas, Sexy::Rect(2, 2, 4, 4), 2, 2);
    tovak::math::Point2<float> offset;
    auto outline = create_contour_image(sub, orange, contour_outside, 150, 3, false, &offset);
    // Depth doubles with the region's scale: 4 + 2 * 6 stored pixels, shown at half.
    EXPECT_EQ(outline->mWidth, 8);
    EXPECT_EQ(outline->mHeight, 8);
    // The outline of a sub-image is itself a linked image: the parent holds the 16 x 16 stored
    // pixels and the outline shows them at 8 x 8. The offset is in shown units, so the stored
    // margin of 6 becomes -3.
    ASSERT_TRUE(outline->mParent);
    EXPECT_EQ(outline->mParent->mWidth, 16);
    EXPECT_EQ(offset, (tovak::math::Point2<float>{-3, -3}));
}

namespace {

// The outline stamped pixel by pixel as the builder is described: both ends of every row and column
// run of opaque pixels are edges, each edge stamps the disc wherever its type allows and a pixel
// takes a stamp only when it is stronger than what it holds.
std::vector<uint32_t> plain_outline(Sexy::ExtendedMemoryImage& source, int type, int min_alpha, int depth,
                                    bool colorize)
{
    // The margin m shifts source coordinates into the result; an inside outline has none.
    const int w = source.GetWidth(), h = source.GetHeight(), m = type == contour_inside ? 0 : depth;
    const int rw = w + 2 * m, rh = h + 2 * m;
    const uint32_t* src = source.GetBits();
    // Must match the RGB of orange, which colours the disc below; the soft pixels are written with
    // this constant directly.
    const uint32_t rgb = 0xFFC864u;
    auto opaque = [&](int x, int y) { return int(src[y * w + x] >> 24) >= min_alpha; };
    std::vector<uint32_t> out(size_t(rw) * rh, 0);
    std::vector<char> edge(size_t(w) * h, 0);
    // Marks the ends of each run of opaque pixels in a line of n. With pixels 2 to 5 opaque it
    // marks 2 and 5; a run of one is marked once, and a run touching the picture's border ends
    // there.
    auto ends = [](int n, auto is_opaque, auto mark) {
        for (int i = 0; i < n; ++i)
            if (is_opaque(i) && (i == 0 || !is_opaque(i - 1) || i == n - 1 || !is_opaque(i + 1)))
                mark(i);
    };
    for (int y = 0; y < h; ++y) {
        // Soft pixels go in before any stamping, so they compete with the glow: where a stamp is
        // allowed, an alpha of 100 survives a stamp of 90 and gives way to one of 120.
        for (int x = 0; x < w; ++x)
            if (const int a = int(src[y * w + x] >> 24); colorize && a > 0 && a < min_alpha)
                out[size_t(y + m) * rw + x + m] = uint32_t(a) << 24 | rgb;
        ends(
            w, [&](int x) { return opaque(x, y); }, [&](int x) { edge[size_t(y) * w + x] = 1; });
    }
    // Columns mark the same array as rows, so a pixel that ends both a row run and a column run is
    // still stamped once.
    for (int x = 0; x < w; ++x)
        ends(
            h, [&](int y) { return opaque(x, y); }, [&](int y) { edge[size_t(y) * w + x] = 1; });
    const auto disc = create_glow_disc(orange, unsigned(depth));
    const int d = disc->GetWidth();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int by = 0; edge[size_t(y) * w + x] && by < d; ++by)
                for (int bx = 0; bx < d; ++bx) {
                    // Half the disc's width is the depth, so the disc reaches from -depth to depth
                    // - 1 around the edge pixel, one pixel less to the right and below. Centring
                    // it differently would shift the whole outline.
                    const int tx = x - d / 2 + bx, ty = y - d / 2 + by;
                    if (tx + m < 0 || ty + m < 0 || tx + m >= rw || ty + m >= rh)
                        continue;
                    // The bounds are tested first because opaque() indexes the source directly,
                    // while a target in the margin lies outside it and counts as not solid.
                    const bool within = tx >= 0 && ty >= 0 && tx < w && ty < h, solid = within && opaque(tx, ty);
                    if (type == contour_inside ? !solid : type == contour_outside ? solid : false)
                        continue;
                    const uint32_t p = disc->GetBits()[by * d + bx];
                    uint32_t& o = out[size_t(ty + m) * rw + tx + m];
                    // Keeping the stronger alpha, not blending, makes the result independent of
                    // the order of the edges: every stamp has the same RGB.
                    if ((o >> 24) < (p >> 24))
                        o = p;
                }
    return out;
}

} // namespace

TEST(ContourImages, NoisyPicturesGiveThePixelByPixelOutlineOfEveryType)
{
    uint32_t seed = 12345;
    // A fixed seed makes each run draw the same pictures, so a failing round can be repeated.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 3; ++round) {
        const int w = 13 + round * 7, h = 9 + round * 5;
        auto noisy = picture(w, h);
        // The first number decides whether a pixel is painted (135 of 256 values), the second
        // gives its alpha, so painted pixels fall on both sides of the threshold of 150.
        for (int i = 0; i < w * h; ++i)
            noisy->GetBits()[i] = (next() >> 8 & 0xFF) > 120 ? (next() & 0xFF000000u) | 0x336699u : 0;
        noisy->BitsChanged();
        for (int type : {contour_inside, contour_outside, contour_both})
            for (bool colorize : {true, false}) {
                auto built = create_contour_image(*noisy, orange, type, 150, 3 + round, colorize);
                const std::vector<uint32_t> plain = plain_outline(*noisy, type, 150, 3 + round, colorize);
                auto& image = static_cast<Sexy::MemoryImage&>(*built);
                // Has to stop the test on a mismatch, since std::equal below reads plain.size()
                // pixels from the built image.
                ASSERT_EQ(size_t(image.GetWidth()) * image.GetHeight(), plain.size());
                EXPECT_TRUE(std::equal(plain.begin(), plain.end(), image.GetBits()))
                    << "round " << round << " type " << type << " colorize " << colorize;
            }
    }
}
