/*
 * Checks the QuickLZ packer and unpacker against each other, against the header layout and against
 * damaged input. Data goes through pack into a vector cut to its packed size, then through
 * unpack_fenced, which watches the memory on both sides of the destination. Both helpers use a
 * fresh state per call, so no call depends on an earlier one. Random data comes from fixed seeds,
 * so a failure repeats on the next run.
 */
#include "media/QuickLz.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/TestSupport.h"

using Sexy::QuickLzState;

namespace {

// The seed is a by-value copy, so the same n and seed give the same bytes. Such data has no
// repeats worth packing, which leads to the stored forms.
std::vector<uint8_t> noise(size_t n, uint32_t seed)
{
    std::vector<uint8_t> v(n);
    for (auto& b : v)
        b = static_cast<uint8_t>(testsupport::random_u32(seed) >> 24);
    return v;
}

std::vector<uint8_t> pack(const std::vector<uint8_t>& in)
{
    QuickLzState state;
    // Data that does not shrink is stored behind a header, so the output needs more room than the
    // input.
    std::vector<uint8_t> out(in.size() + Sexy::QUICKLZ_OVERHEAD);
    uint32_t n = Sexy::quicklz_pack(in.data(), out.data(), in.size(), state);
    out.resize(n);
    return out;
}

// Unpacks into a buffer fenced by guard bytes; fails the test when a guard was touched.
uint32_t unpack_fenced(const std::vector<uint8_t>& packed, std::vector<uint8_t>& out, size_t capacity)
{
    QuickLzState state;
    std::vector<uint8_t> fenced(capacity + 64, 0xCD);
    // The destination starts 32 bytes in, leaving 32 guard bytes before it and 32 after its
    // capacity.
    uint32_t n = Sexy::quicklz_unpack(packed.data(), packed.size(), fenced.data() + 32, capacity, state);
    for (size_t i = 0; i < 32; ++i) {
        EXPECT_EQ(fenced[i], 0xCD);
        EXPECT_EQ(fenced[32 + capacity + i], 0xCD);
    }
    // A refused input returns 0, which leaves out empty.
    out.assign(fenced.begin() + 32, fenced.begin() + 32 + n);
    return n;
}

} // namespace

TEST(QuickLz, RoundTripsWithTheHeaderOfItsForm)
{
    std::vector<uint8_t> text;
    // The 20-byte phrase repeats, and each 700 bytes its letters move up by one, so matches end at
    // those borders and new ones begin.
    for (int i = 0; i < 3000; ++i)
        text.push_back(static_cast<uint8_t>("the quick brown fox "[i % 20] + (i / 700)));
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
        // Bit 0 is set when the data is compressed and bit 1 when the header is the long one: 0x44
        // is stored and short, 0x47 compressed and long.
        uint8_t first_byte;
    } cases[] = {
        {"one byte, stored short", {7}, 0x44},
        {"215 flat bytes, compressed short", std::vector<uint8_t>(215, 9), 0x45},
        {"216 flat bytes, compressed long", std::vector<uint8_t>(216, 9), 0x47},
        {"short noise, stored short", noise(100, 1), 0x44},
        {"long noise, stored long", noise(70000, 2), 0x46},
        {"repetitive text with long offsets", text, 0x47},
        {"flat megabyte (long runs)", std::vector<uint8_t>(1 << 20, 0xAB), 0x47},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> packed = pack(c.data);
        ASSERT_GE(packed.size(), 3u);
        EXPECT_EQ(packed[0], c.first_byte);
        uint32_t total = 0, size = 0;
        ASSERT_TRUE(Sexy::quicklz_sizes(packed.data(), packed.size(), total, size));
        EXPECT_EQ(total, packed.size());
        EXPECT_EQ(size, c.data.size());
        // Stored data grows by exactly its header, 3 bytes below 216 and 9 from there on: 100
        // becomes 103, 70000 becomes 70009.
        if (c.first_byte & 1)
            EXPECT_LT(packed.size(), c.data.size());
        else
            EXPECT_EQ(packed.size(), c.data.size() + (c.data.size() < 216 ? 3 : 9));
        std::vector<uint8_t> out;
        EXPECT_EQ(unpack_fenced(packed, out, c.data.size()), c.data.size());
        EXPECT_EQ(out, c.data);
    }
}

TEST(QuickLz, LongHeaderSizesAreLittleEndian)
{
    // Each byte of the size 0x10203 differs, so a swapped order cannot pass. Bytes 1 to 4 hold the
    // packed total, bytes 5 to 8 the unpacked size.
    std::vector<uint8_t> packed = pack(noise(0x10203, 3));
    ASSERT_EQ(packed[0], 0x46);
    EXPECT_EQ(packed[5], 0x03);
    EXPECT_EQ(packed[6], 0x02);
    EXPECT_EQ(packed[7], 0x01);
    EXPECT_EQ(packed[8], 0x00);
    uint32_t total = packed[1] | packed[2] << 8 | packed[3] << 16 | uint32_t(packed[4]) << 24;
    EXPECT_EQ(total, 0x10203u + 9);
}

TEST(QuickLz, RefusesAnEmptyInput)
{
    QuickLzState state;
    uint8_t in = 0, out[512];
    EXPECT_EQ(Sexy::quicklz_pack(&in, out, 0, state), 0u);
}

TEST(QuickLz, DamagedInputNeverWritesOutsideTheDestination)
{
    std::vector<uint8_t> data(5000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>((i / 37) * 11 + (i % 5));
    const std::vector<uint8_t> good = pack(data);
    // The long form is required because the flips below skip a 9-byte header.
    ASSERT_EQ(good[0], 0x47);
    std::vector<uint8_t> out;

    EXPECT_EQ(unpack_fenced(good, out, data.size() - 1), 0u) << "destination too small";
    // Cuts at 0, 2 and 8 end inside the header; the other two lose part of the body.
    for (size_t cut : {size_t(0), size_t(2), size_t(8), good.size() / 2, good.size() - 1}) {
        std::vector<uint8_t> truncated(good.begin(), good.begin() + cut);
        EXPECT_EQ(unpack_fenced(truncated, out, data.size()), 0u) << "cut at " << cut;
    }
    std::vector<uint8_t> not_header = good;
    not_header[0] = 0x07;
    EXPECT_EQ(unpack_fenced(not_header, out, data.size()), 0u);

    uint32_t seed = 42;
    for (int round = 0; round < 2000; ++round) {
        std::vector<uint8_t> bad = good;
        int flips = 1 + static_cast<int>(testsupport::random_u32(seed) % 4);
        for (int f = 0; f < flips; ++f) {
            // Damage stays behind the header, so the stated sizes remain true and the result is
            // either a refusal or the full 5000 bytes. The contents are not compared, as a changed
            // byte may still unpack to other data.
            size_t at = 9 + testsupport::random_u32(seed) % (bad.size() - 9);
            bad[at] = static_cast<uint8_t>(testsupport::random_u32(seed));
        }
        uint32_t n = unpack_fenced(bad, out, data.size());
        EXPECT_TRUE(n == 0 || n == data.size());
    }
}
