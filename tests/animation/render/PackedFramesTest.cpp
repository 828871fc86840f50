// The ".frames" file of packed frame sequences: its layout, both versions and its index checks.
#include "animation/render/VideoTextures.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

// Checks the packed frame reader against bytes laid out by hand, then checks that the writer's
// output reads back the same. The helper below appends a 32-bit word low byte first whatever the
// byte order of the machine, and three_frames builds a whole file from such words. Building the
// input without the writer matters: an error made equally in writer and reader would pass a plain
// round trip.
void put(std::string& s, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(char((uint32_t(v) >> (8 * i)) & 0xFF));
}

// Three frames (page, list) (0, 0), (0, 1), (1, 0) written with the long count form, two region
// lists, loop on; laid out by hand as the format has it (a skipped word before every element).
std::string three_frames(int version)
{
    std::string s;
    put(s, version);
    put(s, -2);
    put(s, 3);
    for (auto [page, list] : {std::pair{0, 0}, {0, 1}, {1, 0}}) {
        put(s, 12);
        put(s, page);
        put(s, list);
    }
    const float spf = 0.04f;
    int32_t bits;
    // Copies the bits of the float into an integer so that the same word writer can store it.
    std::memcpy(&bits, &spf, 4);
    put(s, bits);
    put(s, 512);
    put(s, 256);
    put(s, 2);
    put(s, 1);
    put(s, 24);
    for (int v : {0, 0, 16, 16, 32, 48})
        put(s, v);
    // The second region list has a count of zero and therefore no elements.
    put(s, 0);
    s.push_back(1);
    // Version 1 appends one more byte, read as premultiplied; version 0 leaves that flag false.
    if (version >= 1)
        s.push_back(1);
    return s;
}

} // namespace

TEST(PackedFrames, ReadsTheLayoutOfBothVersions)
{
    for (int version : {0, 1}) {
        const std::string data = three_frames(version);
        // 12 bytes of version and count, 36 of frames, 12 of timing and size, 40 of region lists
        // and the loop byte make 101.
        EXPECT_EQ(data.size(), version ? 102u : 101u);
        std::stringbuf buf(data);
        tovak::io::IStream in(&buf);
        Sexy::PackedFrames f;
        f.load(in);
        ASSERT_TRUE(in.good()) << version;
        // Nothing left over shows that the reader took the last byte of each version.
        EXPECT_EQ(in.remaining(), 0) << version;
        EXPECT_EQ(f.frame_count(), 3);
        EXPECT_FLOAT_EQ(f.seconds_per_frame(), 0.04f);
        EXPECT_EQ(f.frame_page(2), 1);
        EXPECT_EQ(f.frame_region_list(0), f.frame_region_list(2));
        EXPECT_EQ(f.frame_region_list(1), 1);
        EXPECT_TRUE(f.loops());
        EXPECT_EQ(f.premultiplied, version == 1);
        ASSERT_EQ(f.region_list(0).size(), 1u);
        EXPECT_EQ(f.region_list(0)[0].source_x, 32);
        EXPECT_EQ(f.region_list(0)[0].source_y, 48);
        EXPECT_EQ(f.region_list(0)[0].right, 16);
        EXPECT_TRUE(f.region_list(1).empty());
        // Three frames and two lists allow indices 0 to 2 and 0 to 1; one past the end and -1 must
        // both throw.
        EXPECT_THROW(f.frame_page(3), std::out_of_range);
        EXPECT_THROW(f.frame_region_list(-1), std::out_of_range);
        EXPECT_THROW(f.region_list(2), std::out_of_range);
    }
}

TEST(PackedFrames, WriterAndReaderAgree)
{
    std::stringbuf buf(three_frames(1));
    tovak::io::IStream in(&buf);
    Sexy::PackedFrames f;
    f.load(in);
    std::stringbuf out_buf;
    tovak::io::OStream out(&out_buf);
    Sexy::PackedFrames::write(out, f);
    const std::string written = out_buf.str();
    // The long form spends two words on the count, -2 and 3, and the short form one.
    EXPECT_EQ(written.size(), 102u - 4u); // the short count form
    std::stringbuf again_buf(written);
    tovak::io::IStream again(&again_buf);
    Sexy::PackedFrames g;
    g.load(again);
    EXPECT_TRUE(again.good());
    EXPECT_EQ(g.frame_count(), 3);
    EXPECT_EQ(g.frame_page(2), 1);
    EXPECT_EQ(g.region_list(0)[0].source_y, 48);
}
