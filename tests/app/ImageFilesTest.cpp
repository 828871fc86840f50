/*
 * Saves small images through save_image_file and reads them back or looks for leftovers, covering
 * the choice of format by extension, the creation of folders and the refusals.
 */
#include "app/ImageFiles.h"

#include "support/TestSupport.h"

#include "sexy/ImageLib.h"
#include "sexy/MemoryImage.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(SaveImageFile, WritesOpaquePixelsInTheFormatOfTheExtensionIntoNewFolders)
{
    testsupport::TempDir dir;
    Sexy::MemoryImage image(3, 2);
    // Alpha is 0x40 here; the PNG must come back with alpha 0xFF and the colour 102030 unchanged.
    std::fill(image.GetBits(), image.GetBits() + 6, 0x40102030u);
    image.BitsChanged();
    ASSERT_TRUE(tovak::popcap::save_image_file(image, dir.file("a/b/shot.png")));
    auto png = ImageLib::read_png(dir.file("a/b/shot.png"));
    ASSERT_TRUE(png);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(png->GetBits()[i], 0xFF102030u);
    // The upper-case extension must select JPEG too.
    EXPECT_TRUE(tovak::popcap::save_image_file(image, dir.file("shot.JPG")));
    EXPECT_TRUE(ImageLib::read_jpeg(dir.file("shot.JPG")));
}

TEST(SaveImageFile, FailuresAreReportedAndLeaveNoFile)
{
    testsupport::TempDir dir;
    Sexy::MemoryImage image(2, 2);
    EXPECT_FALSE(tovak::popcap::save_image_file(image, dir.file("shot.xyz")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("shot.xyz")));
    // A plain file stands where the folder would have to be, so the path cannot be created.
    testsupport::write_file(dir.file("file"), "a file, not a folder");
    EXPECT_FALSE(tovak::popcap::save_image_file(image, dir.file("file/shot.png")));
    Sexy::MemoryImage empty;
    EXPECT_FALSE(tovak::popcap::save_image_file(empty, dir.file("empty.png")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("empty.png")));
}

} // namespace
