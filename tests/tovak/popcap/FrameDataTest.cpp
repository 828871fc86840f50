/*
 * Checks how frame tables are computed, parsed, refused and written back, largely with files built
 * byte by byte in memory. le and three_frames make the body, with_header puts the stream header in
 * front of it, and the result reaches AnimationOptimizedData through load_bytes or through a file
 * in a temporary directory. What was read is then compared with bytes(), the same layout a save is
 * expected to write. Grid animations need no file: their frames follow from the image size and the
 * column and row counts.
 */
#include "tovak/popcap/AnimationData.h"

#include "support/TestSupport.h"
#include "tovak/Exception.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>

using namespace tovak::popcap;

namespace {

// Each value becomes four bytes, lowest first: 10 gives 0A 00 00 00 and -2 gives FE FF FF FF. The
// cast to uint32_t makes the shift work on the plain bit pattern of a negative value.
std::vector<uint8_t> le(std::initializer_list<int32_t> values)
{
    std::vector<uint8_t> out;
    for (int32_t v : values)
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    return out;
}

// 00 | FEFFFFFF | 03000000 | 3 x (00 + l,t,r,b,ox,oy) | w | h
std::vector<uint8_t> three_frames()
{
    std::vector<uint8_t> b{0};
    for (uint8_t x : le({-2, 3}))
        b.push_back(x);
    // The numbers depend on i so that a mixed-up index shows: frame 2 has left 20, right 28 and
    // offsets 2 and 4. The whole body is 1 + 8 + 3 * 25 + 8 = 92 bytes.
    for (int i = 0; i < 3; ++i) {
        b.push_back(0);
        for (uint8_t x : le({10 * i, 1, 10 * i + 8, 9, i, 2 * i}))
            b.push_back(x);
    }
    for (uint8_t x : le({16, 12}))
        b.push_back(x);
    return b;
}

// The object-stream header that opens the file: "tovak::io::Stream" and the options word.
std::vector<uint8_t> with_header(const std::vector<uint8_t>& body)
{
    const std::string text = "tovak::io::Stream";
    std::vector<uint8_t> b(text.begin(), text.end());
    for (uint8_t x : le({2}))
        b.push_back(x);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

} // namespace

TEST(FrameData, RegularGridRunsDownEachColumn)
{
    AnimationRegularData grid(300, 100, 3, 2);
    ASSERT_EQ(grid.frame_count(), 6);
    EXPECT_EQ(grid.frame_size().width, 100);
    EXPECT_EQ(grid.frame_size().height, 50);
    const AnimationFrame& f1 = grid.frame(1);
    // Index 1 is column 0, row 1, hence top 50; index 2 then starts the next column at left 100.
    EXPECT_EQ(std::vector<int>({f1.left, f1.top, f1.right, f1.bottom}), std::vector<int>({0, 50, 100, 100}));
    EXPECT_EQ(grid.frame(2).left, 100);
    // The division drops the remainder: 101 / 2 is 50.
    EXPECT_EQ(AnimationRegularData(101, 10, 2, 1).frame_size().width, 50);

    // Past the end: an all-zero frame, also after a caller changed the previous one.
    const_cast<AnimationFrame&>(grid.frame(6)).left = 7;
    EXPECT_EQ(grid.frame(6).left, 0);
}

// The file is an object stream: the header, then the frames. A file without the header (a legacy
// stream) reads as well.
TEST(FrameData, OptimizedFileReadsAndRoundTrips)
{
    testsupport::TempDir dir;
    for (const auto& [what, bytes] :
         {std::pair{"with the header", with_header(three_frames())}, std::pair{"without the header", three_frames()}}) {
        SCOPED_TRACE(what);
        AnimationOptimizedData data;
        ASSERT_TRUE(data.load_bytes(bytes.data(), bytes.size(), "fire_anim.dat"));
        ASSERT_EQ(data.frame_count(), 3);
        EXPECT_EQ(data.frame(2).left, 20);
        EXPECT_EQ(data.frame(2).offset_y, 4);
        EXPECT_EQ(data.frame_size().height, 12);
        testsupport::write_file(dir.file("Fire_anim.dat"), std::string(bytes.begin(), bytes.end()));
        AnimationOptimizedData from_file;
        ASSERT_TRUE(from_file.load(dir.file("Fire_anim.dat")));
        EXPECT_EQ(from_file.bytes(), data.bytes());
    }

    const std::vector<uint8_t> bytes = with_header(three_frames());
    AnimationOptimizedData data;
    ASSERT_TRUE(data.load_bytes(bytes.data(), bytes.size(), "fire_anim.dat"));
    std::vector<uint8_t> plain = three_frames(); // the count written plainly, never as -2
    // Bytes 1 to 4 hold the -2. With them gone, the count 3 directly follows the leading zero
    // byte.
    plain.erase(plain.begin() + 1, plain.begin() + 5);
    EXPECT_EQ(data.bytes(), with_header(plain));
    ASSERT_TRUE(data.save(dir.file("a_anim.dat")));
    EXPECT_EQ(testsupport::read_file(dir.file("a_anim.dat")).substr(0, 17), "tovak::io::Stream");
    AnimationOptimizedData back;
    ASSERT_TRUE(back.load(dir.file("a_anim.dat")));
    EXPECT_EQ(back.bytes(), data.bytes());
    EXPECT_EQ(back.frame(1).right, 18);
    EXPECT_FALSE(back.load(dir.file("none_anim.dat")));
    EXPECT_EQ(frame_file_of("images/fire.png"), "images/fire_anim.dat");
    // The dot belongs to a directory here, so it must not be taken for the start of an extension.
    EXPECT_EQ(frame_file_of("images.d/fire"), "images.d/fire_anim.dat");
}

TEST(FrameData, DamagedFilesAreRefusedWithoutChange)
{
    const std::vector<uint8_t> good = three_frames();
    AnimationOptimizedData data;
    // Every load below goes to this same object, so these three frames are what the refused ones
    // must leave in place.
    ASSERT_TRUE(data.load_bytes(good.data(), good.size(), "good"));
    // Cuts run from no bytes at all to one byte short of the end; the full size is left out
    // because it loads.
    for (const std::vector<uint8_t>& whole : {good, with_header(good)})
        for (size_t cut = 0; cut < whole.size(); ++cut)
            EXPECT_THROW(data.load_bytes(whole.data(), cut, "cut"), tovak::Exception) << cut;
    // -1 and -3 are the neighbours of the accepted marker -2, and the two large counts promise
    // more frames than the 8 bytes after them can hold.
    for (int32_t count : {-1, -3, 1000, 0x7FFFFFFF}) {
        std::vector<uint8_t> bad{0};
        for (uint8_t x : le({count, 16, 12}))
            bad.push_back(x);
        try {
            data.load_bytes(bad.data(), bad.size(), "bad_anim.dat");
            // Reached only if the load did not throw.
            ADD_FAILURE() << count;
        } catch (const tovak::Exception& e) {
            EXPECT_NE(std::string(e.what()).find("bad_anim.dat: "), std::string::npos);
        }
    }
    // Rectangles and sizes no image can hold (their sums overflow where the frame is drawn).
    for (const auto& [what, frame, size] :
         {std::tuple{"huge corner", le({0, 0, 0x7FFFFFFF, 9, 0, 0}), le({16, 12})},
          std::tuple{"negative corner", le({-0x7FFFFFFF - 1, 0, 8, 9, 0, 0}), le({16, 12})},
          std::tuple{"right before left", le({8, 0, 2, 9, 0, 0}), le({16, 12})},
          std::tuple{"huge offset", le({0, 0, 8, 9, 0x40000000, 0}), le({16, 12})},
          std::tuple{"huge frame size", le({0, 0, 8, 9, 0, 0}), le({0x7FFFFFFF, 12})},
          std::tuple{"negative frame size", le({0, 0, 8, 9, 0, 0}), le({16, -1})}}) {
        // A file with a single frame: zero byte, count 1, the frame's own zero byte, its six
        // numbers, then the size. Only the rectangle, offset or size is out of range, so nothing
        // else can cause the refusal.
        std::vector<uint8_t> bad{0};
        for (uint8_t x : le({1}))
            bad.push_back(x);
        bad.push_back(0);
        bad.insert(bad.end(), frame.begin(), frame.end());
        bad.insert(bad.end(), size.begin(), size.end());
        bad = with_header(bad);
        EXPECT_THROW(data.load_bytes(bad.data(), bad.size(), "bad_anim.dat"), tovak::Exception) << what;
    }
    EXPECT_EQ(data.frame_count(), 3);
    // No frames but a size of 5 by 6. Such a file is valid and replaces the three frames held so
    // far.
    const std::vector<uint8_t> empty = {0, 0, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0};
    ASSERT_TRUE(data.load_bytes(empty.data(), empty.size(), "empty"));
    EXPECT_EQ(data.frame_count(), 0);
    EXPECT_EQ(data.frame_size().width, 5);
}

// The demo's frame file, made by the demo's content tool, is laid out as the game saves one.
TEST(FrameData, TheDemoFrameFileIsWhatASaveWrites)
{
    AnimationOptimizedData data;
    const std::string path = std::string(VELMORA_TEST_DATA) + "/../../demo/packages/data/data/gui/common/fire_anim.dat";
    ASSERT_TRUE(data.load(path));
    EXPECT_EQ(data.frame_count(), 3);
    const std::string file = testsupport::read_file(path);
    // Loading alone would also accept a file without the header or with the -2 marker; only the
    // byte comparison shows that it has the saved layout.
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.end()), data.bytes());
}
