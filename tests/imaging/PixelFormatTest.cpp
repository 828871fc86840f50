/*
 * Pins down the rounding and bit layout of pixel format conversion, and the palettes that index
 * formats rely on. Whole pixels are checked from a table of raw values, single channels against a
 * round-to-nearest rule computed in floating point, and the two are then tied together over all
 * 65536 Rgb565 values. The palette tests cover the nearest-entry search, the converted entries a
 * palette hands out, and who owns the palette when a PelFmt is copied.
 */
#include <gtest/gtest.h>

#include "imaging/ChannelScale.h"
#include "imaging/PelFmt.h"
#include "imaging/PixelFormat.h"
#include "support/TestSupport.h"

using namespace tovak::g;

namespace {

// Both values are raw pixels: value is laid out as from says, expected as to says.
struct ConversionCase {
    uint32_t value;
    int32_t from, to;
    uint32_t expected;
};

TEST(PixelFormat, ConvertsBetweenFormats)
{
    // Channels round to nearest: green 0x80 becomes 128 * 31 / 255 = 15.6, so 16, in five bits.
    // Formats without alpha convert to opaque, while an index target and a raw source or target
    // give 0.
    const ConversionCase cases[] = {
        {0xF800, fmt::rgb565, fmt::rgb888, 0xFF0000},
        {0x07E0, fmt::rgb565, fmt::rgb888, 0x00FF00},
        {0x0010, fmt::rgb565, fmt::rgb888, 0x000084}, // blue 16 -> 132
        {0x80FF8040, fmt::rgba8888, fmt::rgba5551, 0xFE08},
        {0x80FF8040, fmt::rgba8888, fmt::rgba4444, 0x8F84},
        {0x80FF8040, fmt::rgba8888, fmt::rgb565, 0xFC08},
        {0x7FFF8040, fmt::rgba8888, fmt::rgba5551, 0x7E08}, // alpha 0x7F: bit 0
        {0x7FFF8040, fmt::rgba8888, fmt::rgba4444, 0x7F84}, // alpha 0x7F: 7
        {0x8F80, fmt::rgba4444, fmt::rgba8888, 0x88FF8800},
        {0x8000, fmt::rgba5551, fmt::rgba8888, 0xFF000000},
        {0x8000, fmt::rgba5551, fmt::rgba4444, 0xF000},
        {0xAB123456, fmt::rgbx8888, fmt::rgbx8888, 0x00123456},
        {0x8001, fmt::rgbx5551, fmt::rgbx5551, 0x8001},
        {0xFFFFFFFF, fmt::rgba8888, fmt::rgbx5551, 0x7FFF},
        {0xFFFFFFFF, fmt::rgba8888, fmt::rgbx4444, 0x0FFF},
        {0xFFFFFFFF, fmt::rgba8888, fmt::rgbx8888, 0x00FFFFFF},
        {0x123456, fmt::rgb888, fmt::rgba8888, 0xFF123456},
        {0x0000, fmt::rgb565, fmt::rgba5551, 0x8000},
        {0x0000, fmt::rgb565, fmt::rgba4444, 0xF000},
        {0x1234, fmt::rgb565, fmt::index8, 0},
        {0x1234, fmt::raw16, fmt::rgb565, 0},
        {0x1234, fmt::rgb565, fmt::raw32, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PelFmt(c.from).convert(c.value, c.to), c.expected)
            << std::hex << c.value << " " << c.from << "->" << c.to;
}

template <int N, int M>
void expect_table_follows_rule()
{
    const auto& t = scale_table<N, M>;
    const uint32_t nmax = (1u << N) - 1, mmax = (1u << M) - 1;
    for (uint32_t v = 0; v <= nmax; ++v) {
        const double exact = double(v) * mmax / nmax;
        // Adding 0.5 and truncating rounds to nearest. No tie can occur: nmax is odd, so v * mmax
        // / nmax never ends in exactly one half.
        EXPECT_EQ(t[v], uint32_t(exact + 0.5)) << N << "->" << M << " at " << v;
    }
}

TEST(PixelFormat, ChannelTablesRoundToNearest)
{
    expect_table_follows_rule<1, 4>();
    expect_table_follows_rule<1, 8>();
    expect_table_follows_rule<4, 1>();
    expect_table_follows_rule<4, 5>();
    expect_table_follows_rule<4, 6>();
    expect_table_follows_rule<4, 8>();
    expect_table_follows_rule<5, 4>();
    expect_table_follows_rule<5, 6>();
    expect_table_follows_rule<5, 8>();
    expect_table_follows_rule<6, 4>();
    expect_table_follows_rule<6, 5>();
    expect_table_follows_rule<6, 8>();
    expect_table_follows_rule<8, 1>();
    expect_table_follows_rule<8, 4>();
    expect_table_follows_rule<8, 5>();
    expect_table_follows_rule<8, 6>();
    // Index 3 tells rounding from repeating the high bits: 3 * 255 / 31 = 24.7 gives 25, while bit
    // repetition would give 24. The extra parentheses below keep the macro from splitting its
    // arguments at the template's comma.
    const uint8_t head58[] = {0, 8, 16, 25, 33, 41, 49, 58};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ((scale_table<5, 8>[i]), head58[i]);
    EXPECT_EQ((scale_table<5, 8>[30]), 247);
    EXPECT_EQ((scale_table<6, 8>[11]), 45);
    // These pairs straddle the first step of each table: 8 * 15 / 255 = 0.47 gives 0, and 9 * 15 /
    // 255 = 0.53 gives 1.
    EXPECT_EQ((scale_table<8, 4>[8]), 0);
    EXPECT_EQ((scale_table<8, 4>[9]), 1);
    EXPECT_EQ((scale_table<8, 5>[4]), 0);
    EXPECT_EQ((scale_table<8, 5>[5]), 1);
    EXPECT_EQ((scale_table<8, 6>[2]), 0);
    EXPECT_EQ((scale_table<8, 6>[3]), 1);
}

// The conversion of whole pixels uses the same rule as the tables, channel by channel.
TEST(PixelFormat, PixelConversionMatchesTables)
{
    for (uint32_t v = 0; v < 0x10000; ++v) {
        const uint32_t out = convert_pixel(v, fmt::rgb565, fmt::rgba8888);
        ASSERT_EQ((out >> 16) & 0xFF, (scale_table<5, 8>[(v >> 11) & 31]));
        ASSERT_EQ((out >> 8) & 0xFF, (scale_table<6, 8>[(v >> 5) & 63]));
        ASSERT_EQ(out & 0xFF, (scale_table<5, 8>[v & 31]));
        // Widening is off by at most half an 8-bit step, about 0.12 of a six-bit step, so
        // narrowing rounds back to the same value.
        const uint32_t back = convert_pixel(out, fmt::rgba8888, fmt::rgb565);
        ASSERT_EQ(back, v); // widening then narrowing is lossless
    }
}

TEST(Palette, NearestIndexIsStrictlyBelowTenThousand)
{
    // Entry 1 lies at distance exactly 10000 (100 in red), entry 2 at 10001: neither is taken.
    const uint32_t far_entries[] = {0x00FFFFFF, 0x00640000, 0x00640001};
    Palette far(fmt::rgbx8888, 3, far_entries);
    // Index 0 is also the answer when no entry is near enough, although white is far from black.
    EXPECT_EQ(far.nearest_index(0x00000000), 0u);
    const uint32_t entries[] = {0x00FFFFFF, 0x00630000, 0x00630000, 0x00A0B0C0};
    Palette p(fmt::rgbx8888, 4, entries);
    // Red 0x63 gives 99 * 99 = 9801, just under the limit. The top byte takes no part, since 255
    // squared alone would exceed it.
    EXPECT_EQ(p.nearest_index(0xFF000000), 1u); // the first of equally near entries
    EXPECT_EQ(p.nearest_index(0x00A0B0C0), 3u); // exact match
    EXPECT_EQ(Palette().nearest_index(0x123456), 0u);
}

TEST(Palette, ConvertedEntriesAreCachedPerFormat)
{
    const uint16_t entries[] = {0xF800, 0x07E0};
    Palette p(fmt::rgb565, 2, entries);
    const uint8_t* a = p.entries_in(fmt::rgbx8888);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a[0] | a[1] << 8 | a[2] << 16 | uint32_t(a[3]) << 24, 0x00FF0000u);
    EXPECT_EQ(p.entries_in(fmt::rgbx8888), a);
    const uint8_t* b = p.entries_in(fmt::rgba4444);
    EXPECT_EQ(b[2] | b[3] << 8, 0xF0F0);
    uint8_t out[4] = {9, 9, 9, 7};
    // The entry's bytes run blue, green, red, so red 0x10 moves to the front of the output.
    Palette q(fmt::rgbx8888, 1, "\x30\x20\x10\xAA");
    q.to_palette_entry(out, 0);
    EXPECT_EQ(out[0], 0x10);
    EXPECT_EQ(out[2], 0x30);
    EXPECT_EQ(out[3], 7); // the flags byte stays for Rgbx8888 entries
    // An index past the end reads nothing beyond the entries.
    EXPECT_EQ(PelFmt(fmt::index8, &p).convert(5, fmt::rgb565), 0u);
}

TEST(PelFmt, OwnsCopiedPalettesOnly)
{
    Palette p(fmt::rgbx8888, 1, "\x01\x02\x03\x00");
    {
        PelFmt ref(fmt::index8, &p);
        EXPECT_FALSE(ref.owns_palette());
        PelFmt copy;
        copy = ref;
        EXPECT_TRUE(copy.owns_palette());
        EXPECT_NE(copy.palette(), &p);
        EXPECT_EQ(copy.from_rgba(0xFF030201), 0u);
        // Assigning to itself must not free the owned palette before copying it.
        copy = copy;
        EXPECT_TRUE(copy.owns_palette());
    }
    EXPECT_EQ(p.entry(0), 0x00030201u); // the referred palette survived
    EXPECT_EQ(PelFmt(fmt::rgb565).from_rgba(0xFFFF0000), 0xF800u);
    EXPECT_EQ(PelFmt(fmt::raw16).from_rgba(0xFFFF0000), 0u);
}

} // namespace
