/*
 * Maps files into memory and checks the size and bytes seen through the view, how long the view
 * lasts, and which paths are refused.
 */
#include "support/TestSupport.h"

#include "win32/FileMapping.h"
#include "win32/FileSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(FileMapping, ViewsTheWholeFileUntilClosed)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("f.bin");
    // The length is given because a plain literal would end at the zero byte; the text is 6 + 1 +
    // 5 = 12 bytes.
    testsupport::write_file(path, std::string("mapped\0bytes", 12));

    win32::FileMapping m;
    ASSERT_TRUE(m.open(path));
    ASSERT_EQ(m.size(), 12u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.data()), m.size()), std::string("mapped\0bytes", 12));

    // The view outlives the file's name, and moves with its owner.
    ASSERT_TRUE(win32::delete_file(path));
    // After the move the old object must be empty, so that only one owner releases the view.
    win32::FileMapping moved(std::move(m));
    EXPECT_FALSE(m.is_open());
    EXPECT_EQ(m.data(), nullptr);
    ASSERT_TRUE(moved.is_open());
    EXPECT_EQ(moved.data()[6], '\0');
    EXPECT_EQ(moved.data()[11], 's');
    moved.close();
    EXPECT_FALSE(moved.is_open());
    EXPECT_EQ(moved.size(), 0u);

    const std::string empty = dir.file("empty.bin");
    testsupport::write_file(empty, "");
    win32::FileMapping e;
    // An empty file opens successfully, so a size of zero does not mean that opening failed.
    ASSERT_TRUE(e.open(empty));
    EXPECT_EQ(e.size(), 0u);
}

TEST(FileMapping, RefusesWhatIsNotARegularFile)
{
    testsupport::TempDir dir;
    win32::FileMapping m;
    EXPECT_FALSE(m.open(dir.file("missing.bin")));
    EXPECT_FALSE(m.open(dir.path()));
    EXPECT_FALSE(m.is_open());
    // Windows-style separators reach the same file.
    testsupport::write_file(dir.file("sub/x.bin"), "x");
    EXPECT_TRUE(m.open(dir.path() + "\\sub\\x.bin"));
    EXPECT_EQ(m.size(), 1u);
}

} // namespace
