#include "support/TestSupport.h"

#include "win32/AtomicFile.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using testsupport::exists;
using testsupport::list_folder;
using testsupport::read_file;
using testsupport::write_file;

TEST(AtomicFile, ReplacesTheFileOnlyWhenTheWriteSucceeds)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("saved.dat");
    write_file(path, "old");

    // A writer that fails, one that claims success without writing, and one that throws all
    // leave the old file and no temporary file behind.
    EXPECT_FALSE(win32::write_file_atomically(path, [](const std::string& temp) {
        write_file(temp, "half");
        return false;
    }));
    EXPECT_FALSE(win32::write_file_atomically(path, [](const std::string&) { return true; }));
    EXPECT_THROW(win32::write_file_atomically(path,
                                              [](const std::string& temp) -> bool {
                                                  write_file(temp, "half");
                                                  throw std::runtime_error("disk gone");
                                              }),
                 std::runtime_error);
    EXPECT_EQ(read_file(path), "old");
    EXPECT_EQ(list_folder(dir.path()), std::vector<std::string>{"saved.dat"});

    // While the new content is written the old file is still whole.
    EXPECT_TRUE(win32::write_file_atomically(path, [&](const std::string& temp) {
        EXPECT_EQ(temp, path + ".tmp");
        EXPECT_EQ(read_file(path), "old");
        write_file(temp, "new");
        return true;
    }));
    EXPECT_EQ(read_file(path), "new");
    EXPECT_TRUE(win32::write_file_atomically(path, std::string_view("bytes\0kept", 10)));
    EXPECT_EQ(read_file(path), std::string("bytes\0kept", 10));
    EXPECT_EQ(list_folder(dir.path()), std::vector<std::string>{"saved.dat"});

    // A folder that does not exist is a failure, not a crash.
    EXPECT_FALSE(win32::write_file_atomically(dir.file("missing/x.dat"), "x"));
}

// The property-file order: the temporary file first, then the old file moves to ".prev" until the
// new one is in place; a stale ".prev" from an interrupted save does not block it.
TEST(AtomicFile, KeepsThePreviousFileUntilTheNewOneIsInPlace)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("props.xml");
    write_file(path, "old");
    write_file(path + ".prev", "stale");
    win32::AtomicWriteOptions options;
    options.keep_previous = true;
    options.temp_suffix = ".part";
    EXPECT_TRUE(win32::write_file_atomically(
        path,
        [&](const std::string& temp) {
            EXPECT_EQ(temp, path + ".part");
            EXPECT_EQ(read_file(path), "old");
            write_file(temp, "new");
            return true;
        },
        options));
    EXPECT_EQ(read_file(path), "new");
    EXPECT_EQ(list_folder(dir.path()), std::vector<std::string>{"props.xml"});

    EXPECT_FALSE(win32::write_file_atomically(
        path, [](const std::string&) { return false; }, options));
    EXPECT_EQ(read_file(path), "new");
    EXPECT_EQ(list_folder(dir.path()), std::vector<std::string>{"props.xml"});

    // The first save of a file that never existed.
    const std::string fresh = dir.file("fresh.xml");
    EXPECT_TRUE(win32::write_file_atomically(fresh, "first", options));
    EXPECT_EQ(read_file(fresh), "first");
    EXPECT_FALSE(exists(fresh + ".prev"));
}

TEST(AtomicFile, ANewFileNeverReplacesOneThatExists)
{
    testsupport::TempDir dir;
    win32::AtomicWriteOptions options;
    options.replace = false;
    const std::string taken = dir.file("taken.wav");
    write_file(taken, "kept");
    EXPECT_FALSE(win32::write_file_atomically(taken, std::string_view("new"), options));
    EXPECT_EQ(read_file(taken), "kept");
    const std::string fresh = dir.file("fresh.wav");
    EXPECT_TRUE(win32::write_file_atomically(fresh, std::string_view("new"), options));
    EXPECT_EQ(read_file(fresh), "new");
    EXPECT_EQ(list_folder(dir.path()).size(), 2u); // no temporary file left
}

} // namespace
