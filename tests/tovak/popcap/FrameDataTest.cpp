#include "tovak/popcap/AnimationData.h"

#include "support/TestSupport.h"
#include "tovak/Exception.h"

#include <gtest/gtest.h>

using namespace tovak::popcap;

namespace {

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
    for (int i = 0; i < 3; ++i) {
        b.push_back(0);
        for (uint8_t x : le({10 * i, 1, 10 * i + 8, 9, i, 2 * i}))
            b.push_back(x);
    }
    for (uint8_t x : le({16, 12}))
        b.push_back(x);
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
    EXPECT_EQ(std::vector<int>({f1.left, f1.top, f1.right, f1.bottom}), std::vector<int>({0, 50, 100, 100}));
    EXPECT_EQ(grid.frame(2).left, 100);
    EXPECT_EQ(AnimationRegularData(101, 10, 2, 1).frame_size().width, 50);

    // Past the end: an all-zero frame, also after a caller changed the previous one.
    const_cast<AnimationFrame&>(grid.frame(6)).left = 7;
    EXPECT_EQ(grid.frame(6).left, 0);
}

TEST(FrameData, OptimizedFileReadsAndRoundTrips)
{
    const std::vector<uint8_t> bytes = three_frames();
    AnimationOptimizedData data;
    ASSERT_TRUE(data.load_bytes(bytes.data(), bytes.size(), "fire_anim.dat"));
    ASSERT_EQ(data.frame_count(), 3);
    EXPECT_EQ(data.frame(2).left, 20);
    EXPECT_EQ(data.frame(2).offset_y, 4);
    EXPECT_EQ(data.frame_size().height, 12);

    testsupport::TempDir dir;
    ASSERT_TRUE(data.save(dir.file("a_anim.dat")));
    AnimationOptimizedData back;
    ASSERT_TRUE(back.load(dir.file("a_anim.dat")));
    EXPECT_EQ(back.bytes(), data.bytes());
    EXPECT_EQ(back.frame(1).right, 18);
    EXPECT_FALSE(back.load(dir.file("none_anim.dat")));
    EXPECT_EQ(frame_file_of("images/fire.png"), "images/fire_anim.dat");
    EXPECT_EQ(frame_file_of("images.d/fire"), "images.d/fire_anim.dat");
}

TEST(FrameData, DamagedFilesAreRefusedWithoutChange)
{
    const std::vector<uint8_t> good = three_frames();
    AnimationOptimizedData data;
    ASSERT_TRUE(data.load_bytes(good.data(), good.size(), "good"));
    for (size_t cut = 0; cut < good.size(); ++cut)
        EXPECT_THROW(data.load_bytes(good.data(), cut, "cut"), tovak::Exception) << cut;
    for (int32_t count : {-1, -3, 1000, 0x7FFFFFFF}) {
        std::vector<uint8_t> bad{0};
        for (uint8_t x : le({count, 16, 12}))
            bad.push_back(x);
        try {
            data.load_bytes(bad.data(), bad.size(), "bad_anim.dat");
            ADD_FAILURE() << count;
        } catch (const tovak::Exception& e) {
            EXPECT_NE(std::string(e.what()).find("bad_anim.dat: "), std::string::npos);
        }
    }
    EXPECT_EQ(data.frame_count(), 3);
    const std::vector<uint8_t> empty = {0, 0, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0};
    ASSERT_TRUE(data.load_bytes(empty.data(), empty.size(), "empty"));
    EXPECT_EQ(data.frame_count(), 0);
    EXPECT_EQ(data.frame_size().width, 5);
}
