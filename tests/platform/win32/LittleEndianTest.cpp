/*
 * Compares little-endian reads and writes with byte sequences spelled out by hand, so that a
 * mistake shared by a reader and its writer cannot hide.
 */
#include "win32/LittleEndian.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Each stored byte sequence with the value it holds at every width; read at odd offsets, so that
// no read relies on alignment.
TEST(LittleEndian, ReadsAndWritesEveryWidthAtAnyOffset)
{
    // The last byte has its top bit set, so the signed read of the upper four bytes must come out
    // negative.
    const uint8_t stored[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xF8};
    for (size_t offset : {size_t(0), size_t(1), size_t(3)}) {
        // The filler before the data differs from the stored bytes, so a read that starts too
        // early gives a wrong value.
        std::vector<uint8_t> buf(offset + sizeof stored, 0xCC);
        std::memcpy(buf.data() + offset, stored, sizeof stored);
        const uint8_t* p = buf.data() + offset;
        EXPECT_EQ(win32::read_u8(p), 0x01u);
        EXPECT_EQ(win32::read_u16_le(p), 0x0201u);
        EXPECT_EQ(win32::read_u32_le(p), 0x04030201u);
        EXPECT_EQ(win32::read_u64_le(p), 0xF807060504030201ull);
        EXPECT_EQ(win32::read_i32_le(p + 4), int32_t(0xF8070605u));
        // Three bytes 01 02 03 make 0x030201; a width of zero reads nothing and gives 0.
        EXPECT_EQ(win32::read_uint_le(p, 3), 0x030201u);
        EXPECT_EQ(win32::read_uint_le(p, 0), 0u);

        std::vector<uint8_t> out(offset + 8, 0);
        uint8_t* q = out.data() + offset;
        win32::write_u64_le(q, 0xF807060504030201ull);
        EXPECT_EQ(0, std::memcmp(q, stored, 8));
        win32::write_u32_le(q, 0x04030201u);
        win32::write_u16_le(q + 4, 0x0605);
        win32::write_u8(q + 6, 0x07);
        EXPECT_EQ(0, std::memcmp(q, stored, 7));
        // Writes the low three bytes, DD CC BB, and drops AA.
        win32::write_uint_le(q, 0xAABBCCDDu, 3);
        EXPECT_EQ(q[0], 0xDD);
        EXPECT_EQ(q[2], 0xBB);
        EXPECT_EQ(q[3], 0x04); // untouched
    }
}

TEST(LittleEndian, SignedAndFloatValuesKeepTheirBits)
{
    struct Case {
        float value;
        uint8_t bytes[4];
    };
    // 1.5 is 0x3FC00000 as a float, stored as 00 00 C0 3F.
    const Case cases[] = {{1.5f, {0x00, 0x00, 0xC0, 0x3F}}, {-2.0f, {0x00, 0x00, 0x00, 0xC0}}, {0.0f, {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        uint8_t b[4];
        win32::write_f32_le(b, c.value);
        EXPECT_EQ(0, std::memcmp(b, c.bytes, 4)) << c.value;
        EXPECT_EQ(win32::read_f32_le(c.bytes), c.value);
    }
    uint8_t b[4];
    // -2 is 0xFFFFFFFE, so FE comes first.
    win32::write_i32_le(b, -2);
    EXPECT_EQ(b[0], 0xFE);
    EXPECT_EQ(b[3], 0xFF);
    EXPECT_EQ(win32::read_i32_le(b), -2);
}

} // namespace
