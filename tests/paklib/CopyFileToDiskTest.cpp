// Copies of packed or loose files to the disk: whole or not at all, every failure reported.
#include "PakTestSupport.h"

#include "paklib/PakApi.h"
#include "paklib/PakInterface.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace paklib;
using testsupport::read_file;
using testsupport::write_file;

namespace {

TEST(CopyFileToDisk, CopiesWholeFilesFromThePackagesAndTheDisk)
{
    testsupport::TempDir dir;
    PakInterface iface;
    const std::string big(600000, 'z'); // more than two blocks
    paktest::write_pak(dir.file("a.pak"), {{"DATA\\BIG.BIN", big}, {"DATA\\SMALL.BIN", "abc"}}, false);
    ASSERT_TRUE(iface.mount_archive(dir.file("a.pak")));
    paktest::WorkingFolder here(dir.path());
    EXPECT_EQ(copy_file_to_disk("data/big.bin", dir.file("big.out")), CopyResult::copied);
    EXPECT_TRUE(read_file(dir.file("big.out")) == big);
    write_file(dir.file("loose.txt"), "loose");
    EXPECT_EQ(copy_file_to_disk(dir.file("loose.txt"), dir.file("loose.out")), CopyResult::copied);
    EXPECT_EQ(read_file(dir.file("loose.out")), "loose");
    // An existing destination is replaced only by a whole copy.
    EXPECT_EQ(copy_file_to_disk("data/small.bin", dir.file("loose.out")), CopyResult::copied);
    EXPECT_EQ(read_file(dir.file("loose.out")), "abc");
}

TEST(CopyFileToDisk, FailuresAreReportedAndLeaveNothingHalfWritten)
{
    testsupport::TempDir dir;
    EXPECT_EQ(copy_file_to_disk(dir.file("none.bin"), dir.file("none.out")), CopyResult::missing_source);
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.out")));
    write_file(dir.file("src.bin"), "bytes");
    EXPECT_EQ(copy_file_to_disk(dir.file("src.bin"), dir.file("no/such/folder/x.out")), CopyResult::write_error);
    // A folder opens but cannot be read.
    std::filesystem::create_directories(dir.file("a_folder"));
    write_file(dir.file("kept.out"), "old");
    const CopyResult from_folder = copy_file_to_disk(dir.file("a_folder"), dir.file("kept.out"));
    EXPECT_NE(from_folder, CopyResult::copied);
    EXPECT_EQ(read_file(dir.file("kept.out")), "old");
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST(CopyFileToDisk, AShortWriteAndAReadErrorEndTheCopy)
{
    testsupport::TempDir dir;
    write_file(dir.file("src.bin"), std::string(300000, 'q'));
    PakFile* in = pak_fopen(dir.file("src.bin"), "rb");
    ASSERT_NE(in, nullptr);
    size_t given = 0;
    EXPECT_EQ(copy_pak_file(in,
                            [&](const void*, size_t size) {
                                given += size;
                                return size - 1; // one byte short
                            }),
              CopyResult::write_error);
    EXPECT_EQ(given, 262144u); // stopped at the first block
    pak_fclose(in);

    std::filesystem::create_directories(dir.file("folder"));
    PakFile* folder = pak_fopen(dir.file("folder"), "rb");
    if (folder) { // a folder that opens reads as an error, not as an empty file
        EXPECT_EQ(copy_pak_file(folder, [](const void*, size_t size) { return size; }), CopyResult::read_error);
        pak_fclose(folder);
    }
}

} // namespace
