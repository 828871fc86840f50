#include "support/TestSupport.h"

#include "pixels/PngFile.h"
#include "pixels/Simd.h"
#include "sexy/ImageLib.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A 3 x 2 picture stored 4 pixels apart, in every form the writers use: the pixels come back as
// written (alpha opaque when dropped), and nothing outside the rows is read.
TEST(PngFile, WritesRowsAtTheirPitchWithOrWithoutAlpha)
{
    const uint32_t px[8] = {0x80FF0000u, 0xFF00FF00u, 0x000000FFu, 0xDEADBEEFu,
                            0xFF123456u, 0x7F654321u, 0xFFFFFFFFu, 0xDEADBEEFu};
    testsupport::TempDir dir;
    struct Case {
        bool alpha;
        int compression;
        bool filter;
    };
    for (const Case& c : {Case{true, -1, true}, Case{true, 1, false}, Case{false, 0, false}}) {
        pixels::PngOptions options;
        options.alpha = c.alpha;
        options.compression = c.compression;
        options.filter = c.filter;
        const std::string path = dir.file("p.png");
        ASSERT_TRUE(pixels::write_png_argb(path, px, 3, 2, 4, options));
        auto image = ImageLib::read_png(path);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->mWidth, 3);
        ASSERT_EQ(image->mHeight, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                const uint32_t want = c.alpha ? px[y * 4 + x] : (px[y * 4 + x] | 0xFF000000u);
                EXPECT_EQ(image->mBits[y * 3 + x], want) << x << "," << y << " alpha " << c.alpha;
            }
        EXPECT_EQ(testsupport::list_folder(dir.path()), std::vector<std::string>{"p.png"});
    }
}

TEST(PngFile, RefusedInputWritesNoFile)
{
    testsupport::TempDir dir;
    const uint32_t px[4] = {};
    EXPECT_FALSE(pixels::write_png_argb(dir.file("a.png"), nullptr, 2, 2, 2));
    EXPECT_FALSE(pixels::write_png_argb(dir.file("a.png"), px, 2, 2, 1)); // pitch shorter than a row
    EXPECT_FALSE(pixels::write_png_argb(dir.file("a.png"), px, 0, 2, 2));
    EXPECT_FALSE(pixels::write_png_argb(dir.file("none/a.png"), px, 2, 2, 2));
    EXPECT_TRUE(testsupport::list_folder(dir.path()).empty());
}

// The setting is read once per process; each CTest case runs in a process of its own, and the
// check runs in a child so that it sees the setting before any first use.
TEST(Simd, PlainSettingIsReadOnce)
{
    EXPECT_EQ(testsupport::run_in_child([] {
                  ::setenv("VELMORA_SIMD", "plain", 1);
                  const bool first = pixels::simd_allowed();
                  ::unsetenv("VELMORA_SIMD");
                  return !first && !pixels::simd_allowed() ? 0 : 1;
              }),
              0);
    EXPECT_EQ(testsupport::run_in_child([] {
                  ::setenv("VELMORA_SIMD", "avx2", 1);
                  return pixels::simd_allowed() ? 0 : 1;
              }),
              0);
}

} // namespace
