/*
 * Checks the split of a time in seconds into hours, minutes, seconds and milliseconds, and the
 * writing of an image as a PNG file, which is read back with libpng.
 */
#include "game/engine/support/TimeParts.h"

#include "support/TestSupport.h"

#include "media/ExtendedMemoryImage.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <limits>

using tovak::popcap_game::TimeParts;

TEST(TimeParts, SplitsRoundedMilliseconds)
{
    struct Case {
        float seconds;
        int h, m, s, ms;
    };
    // Rounding comes before splitting: 59.9996 s becomes 60000 ms and carries into a full minute,
    // while 0.0004 s rounds to 0. Negative times and NaN give zeros.
    const Case cases[] = {
        {3725.4f, 1, 2, 5, 400}, {59.9996f, 0, 1, 0, 0},      {0, 0, 0, 0, 0},   {0.0004f, 0, 0, 0, 0},
        {-5, 0, 0, 0, 0},        {86399.5f, 23, 59, 59, 500}, {NAN, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const TimeParts t(c.seconds);
        EXPECT_EQ(t.hours, c.h) << c.seconds;
        EXPECT_EQ(t.minutes, c.m) << c.seconds;
        EXPECT_EQ(t.seconds, c.s) << c.seconds;
        EXPECT_EQ(t.milliseconds, c.ms) << c.seconds;
    }
    // Far too large for an int; the hours must not turn negative.
    const TimeParts huge(std::numeric_limits<float>::max());
    EXPECT_GE(huge.hours, 0);
}

TEST(SaveImagePng, WritesRgbaIntoNewFolders)
{
    testsupport::TempDir dir;
    Sexy::ExtendedMemoryImage image;
    image.Create(2, 1);
    uint32_t* bits = image.GetBits();
    bits[0] = 0x80FF0000; // half-transparent red
    bits[1] = 0xFF00FF00;
    image.BitsChanged();
    // Neither folder exists yet, so saving has to create both.
    const std::string path = dir.file("Shots/New/picture.png");
    ASSERT_TRUE(tovak::popcap_game::save_image_png(path, image));

    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&png, path.c_str()));
    EXPECT_EQ(png.width, 2u);
    EXPECT_EQ(png.height, 1u);
    EXPECT_TRUE(png.format & PNG_FORMAT_FLAG_ALPHA);
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png));
    ASSERT_TRUE(png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr));
    // Pixels are held as ARGB words, so 0x80FF0000 must come out as the bytes 255, 0, 0, 128.
    EXPECT_EQ(rgba, (std::vector<uint8_t>{255, 0, 0, 128, 0, 255, 0, 255}));

    // A plain memory image hands out no lock: nothing is written.
    Sexy::MemoryImage unlockable(2, 1);
    EXPECT_FALSE(tovak::popcap_game::save_image_png(dir.file("none/plain.png"), unlockable));
    EXPECT_FALSE(testsupport::exists(dir.file("none/plain.png")));
}
