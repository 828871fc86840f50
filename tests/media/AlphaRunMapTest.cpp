/*
 * Tests a map that keeps the opaque pixels of an image as runs of pixel indices, and an image
 * class that answers from such a map but has no pixels to lock. An index is y * width + x, and a
 * run maps its first index to its last, both included. The tests build maps from alpha values or
 * assign runs directly, then query them, pass them through the stream form and paint them into a
 * picture.
 */
#include "media/AlphaRunMap.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "media/ExtendedMemoryImage.h"
#include "media/ImageLock.h"
#include "media/OpacityMapImage.h"
#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

using Sexy::AlphaRunMap;
using Sexy::Color;

namespace {

// An image whose pixels have the given alphas, row after row.
std::unique_ptr<Sexy::ExtendedMemoryImage> alphas(int width, const std::vector<int>& a)
{
    auto image = std::make_unique<Sexy::ExtendedMemoryImage>(nullptr);
    // The size of a must be a multiple of width: height is rounded down, yet every element is
    // written below.
    int height = static_cast<int>(a.size()) / width;
    image->Create(width, height);
    for (size_t i = 0; i < a.size(); ++i)
        image->get_bits()[i] = uint32_t(a[i]) << 24 | 0x102030u;
    return image;
}

// Gives the lowest byte first, the order the stream form uses.
std::string i32(int32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>(uint32_t(v) >> (8 * i));
    return s;
}

std::string saved(const AlphaRunMap& map)
{
    std::stringbuf buf(std::ios::out | std::ios::binary);
    tovak::io::OStream out(&buf);
    map.save(out);
    return buf.str();
}

} // namespace

TEST(AlphaRunMap, BuildsRunsBridgingShortGapsWithinRows)
{
    // A row's end cuts a gap but not a run. In the first case pixels 3 and 4 are neighbours across
    // the rows and stay in one run; in the second the gap from 1 to 3 reaches the row's end, so 0
    // and 4 stay apart despite the limit of 10. Elsewhere a gap is bridged when shorter than
    // gap_limit: with 3, two clear pixels are bridged and three split the run.
    struct Case {
        const char* what;
        int width;
        std::vector<int> alpha;
        int threshold, gap_limit;
        std::map<int, int> runs;
    } cases[] = {
        {"gap of 2 bridged, row 1 continues row 0", 4, {255, 0, 0, 255, 255, 255, 0, 0}, 1, 10, {{0, 5}}},
        {"gap across the row boundary splits", 4, {255, 0, 0, 0, 255, 0, 0, 0}, 1, 10, {{0, 0}, {4, 4}}},
        {"fully transparent", 3, {0, 0, 0, 0, 0, 0}, 1, 10, {}},
        {"gap of the limit splits", 6, {255, 0, 0, 0, 255, 255}, 1, 3, {{0, 0}, {4, 5}}},
        {"gap one below the limit is bridged", 6, {255, 0, 0, 255, 255, 0}, 1, 3, {{0, 4}}},
        {"alpha below the threshold is transparent", 3, {1, 255, 1}, 2, 10, {{1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = alphas(c.width, c.alpha);
        AlphaRunMap map;
        map.build(*image, c.threshold, c.gap_limit);
        EXPECT_EQ(map.width(), c.width);
        EXPECT_EQ(map.height(), static_cast<int>(c.alpha.size()) / c.width);
        EXPECT_EQ(map.runs(), c.runs);
        EXPECT_EQ(map.memory_size(), static_cast<int>(c.runs.size()) * 8);
    }
}

TEST(AlphaRunMap, ContainsFindsTheRunAtOrBeforeTheIndex)
{
    AlphaRunMap map;
    map.assign(4, 2, {{0, 0}, {4, 4}});
    EXPECT_TRUE(map.contains(0, 0));
    EXPECT_FALSE(map.contains(1, 0));
    EXPECT_TRUE(map.contains(0, 1));
    // This is index 7: the last run starting before it, {4, 4}, has already ended.
    EXPECT_FALSE(map.contains(3, 1));
    // x 4 in row 0 gives index 4, the same as (0, 1), so it hits the run there.
    EXPECT_TRUE(map.contains(4, 0)) << "points are not checked against the size";
    map.assign(4, 2, {{2, 3}});
    EXPECT_FALSE(map.contains(1, 0)) << "before the first run";
    EXPECT_FALSE(map.contains(-100000, -100000));
    EXPECT_FALSE(AlphaRunMap().contains(0, 0));
}

TEST(AlphaRunMap, UnlockableImageGivesSizeWithoutRuns)
{
    Sexy::OpacityMapImage no_pixels;
    AlphaRunMap source;
    // All 15 pixels are opaque in this map, so the empty result below does not come from a clear
    // image.
    source.assign(5, 3, {{0, 14}});
    no_pixels.set("x.opmap", source);
    AlphaRunMap map;
    map.build(no_pixels, 1, 10);
    EXPECT_EQ(map.width(), 5);
    EXPECT_EQ(map.height(), 3);
    EXPECT_TRUE(map.runs().empty());
}

TEST(AlphaRunMap, StreamFormRoundTrips)
{
    auto image = alphas(4, {255, 0, 0, 255, 255, 255, 0, 0});
    AlphaRunMap map;
    map.build(*image, 1, 10);
    // The layout is a leading 0, the width, the height and the run count, then the first and last
    // index of each run.
    EXPECT_EQ(saved(map), i32(0) + i32(4) + i32(2) + i32(1) + i32(0) + i32(5));

    map.assign(7, 3, {{1, 2}, {5, 9}, {12, 20}});
    // The leading number is swapped for 99 to show that load does not depend on it.
    std::stringbuf in_buf(i32(99) + saved(map).substr(4));
    tovak::io::IStream in(&in_buf);
    AlphaRunMap loaded;
    // This run must vanish: loading replaces the old content.
    loaded.assign(1, 1, {{100, 200}});
    loaded.load(in);
    EXPECT_EQ(loaded.width(), 7);
    EXPECT_EQ(loaded.height(), 3);
    EXPECT_EQ(loaded.runs(), map.runs());
}

TEST(AlphaRunMap, DamagedStreamsRaiseTheStreamFailure)
{
    // The header takes 16 bytes and a pair 8, so 16 + 12 bytes end halfway through the second
    // pair. Pairs read before the failure stay in the map.
    const std::string full = i32(0) + i32(7) + i32(3) + i32(3) + i32(1) + i32(2) + i32(5) + i32(9) + i32(12) + i32(20);
    struct Case {
        const char* what;
        std::string data;
        size_t runs_kept;
    } cases[] = {
        {"cut in the header", full.substr(0, 10), 0},
        {"cut in the second pair", full.substr(0, 16 + 12), 1},
        {"count beyond the stream", i32(0) + i32(7) + i32(3) + i32(0x7FFFFFFF) + i32(1) + i32(2), 1},
        {"negative count", i32(0) + i32(7) + i32(3) + i32(-1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::stringbuf buf(c.data);
        tovak::io::IStream in(&buf);
        AlphaRunMap map;
        EXPECT_THROW(map.load(in), tovak::io::Failure);
        EXPECT_EQ(map.runs().size(), c.runs_kept);
    }
}

TEST(OpacityMapImage, AnswersFromItsMap)
{
    AlphaRunMap map;
    map.assign(4, 2, {{0, 0}, {4, 4}});
    Sexy::OpacityMapImage image;
    image.set("a/b.opmap", map);
    EXPECT_EQ(image.mFilePath, "a/b.opmap");
    EXPECT_EQ(image.mWidth, 4);
    EXPECT_EQ(image.pixel_at(0, 1), Color(0, 0, 0, 255));
    EXPECT_EQ(image.pixel_at(1, 1), Color(0, 0, 0, 0));
    EXPECT_EQ(image.pixel_at(-1, 0), Color(0, 0, 0, 0));
    EXPECT_EQ(image.pixel_at(4, 0), Color(0, 0, 0, 0)) << "index 4, but outside the image";
    EXPECT_TRUE(image.is_opaque_at(-3, 0)) << "clamped to (0, 0)";
    // Clamped to (2, 1), index 6, which lies in no run.
    EXPECT_FALSE(image.is_opaque_at(2, 5));
    EXPECT_EQ(image.memory_size(), 16);

    Sexy::Image::Lock lock(image, Sexy::Rect(1, 1, 2, 1), Sexy::LOCK_READ_ONLY);
    EXPECT_FALSE(lock.locked());
    EXPECT_EQ(lock.pitch, 0);
    EXPECT_EQ(lock.rect, Sexy::Rect(1, 1, 2, 1));

    auto picture = image.to_memory_image();
    ASSERT_TRUE(picture);
    const uint32_t* bits = picture->get_bits();
    EXPECT_EQ(std::vector<uint32_t>(bits, bits + 8),
              (std::vector<uint32_t>{0xFF000000u, 0, 0, 0, 0xFF000000u, 0, 0, 0}));

    // Runs of a damaged map that overlap or pass the picture's ends paint as contains reads them.
    Sexy::AlphaRunMap damaged;
    // A lookup uses only the last run starting at or before an index: index 6 falls to {4, 5} and
    // is clear, although {2, 40} spans it.
    damaged.assign(5, 3, {{-3, 1}, {2, 40}, {4, 5}, {9, 9}, {13, 100}});
    Sexy::OpacityMapImage odd;
    odd.set("odd", damaged);
    auto oddPicture = odd.to_memory_image();
    ASSERT_TRUE(oddPicture);
    const uint32_t* oddBits = oddPicture->get_bits();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(oddBits[y * 5 + x], damaged.contains(x, y) ? 0xFF000000u : 0u) << x << "," << y;

    EXPECT_FALSE(Sexy::OpacityMapImage().to_memory_image());
    // At four bytes a pixel this size would need 4 TiB.
    map.assign(1 << 20, 1 << 20, {});
    image.set("huge", map);
    EXPECT_FALSE(image.to_memory_image()) << "a damaged size makes no picture";
}
