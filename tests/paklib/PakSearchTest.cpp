/*
 * Checks how searches and lookups combine the archives with the disk. A wildcard search reports
 * the archive's matches first and then the disk's, through one handle. The second half covers the
 * list of loose files, taken once from the program's folder: while it has entries, a disk file not
 * on it can't be opened by a relative name. The scan finds that folder through the module file
 * name, which the tests override and put back.
 */
#include "PakTestSupport.h"

#include "paklib/LooseFiles.h"
#include "paklib/PakApi.h"
#include "paklib/PakInterface.h"
#include "support/GlobalGuard.h"

#include "win32/Folders.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace paklib;
using testsupport::write_file;

namespace {

// "NAME" for files, "NAME/" for folders, in the order reported.
std::vector<std::string> search(const std::string& pattern)
{
    // A search that finds nothing has no handle to close, so it returns here with an empty list.
    std::vector<std::string> out;
    FindData d;
    FindHandle h = pak_find_first_file(pattern, d);
    if (h == INVALID_HANDLE_VALUE)
        return out;
    do
        out.push_back(d.file_name + ((d.file_attributes & FILE_ATTRIBUTE_DIRECTORY) ? "/" : ""));
    while (pak_find_next_file(h, d));
    EXPECT_TRUE(pak_find_close(h));
    return out;
}

// SetUp mounts one archive whose names cover nested folders and a file, SUPPORT.XML, that shares
// its first letters with the folder SUB.
class PakSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        paktest::write_pak(dir.file("game.pak"), {{"DATA\\A.TXT", "a"},
                                                  {"DATA\\SUB\\B.TXT", "bb"},
                                                  {"DATA\\SUB\\C.TXT", "ccc"},
                                                  {"DATA\\SUB\\DEEP\\D.TXT", "d"},
                                                  {"DATA\\SUPPORT.XML", "s"},
                                                  {"LUA\\MAIN.LUA", "m"}});
        ASSERT_TRUE(iface.mount_archive(dir.file("game.pak")));
    }

    testsupport::TempDir dir;
    PakInterface iface;
};

TEST_F(PakSearchTest, ArchiveEntriesThenDisk)
{
    write_file(dir.file("data/Disk.txt"), "x");
    paktest::WorkingFolder here(dir.path());

    // The archive's matches in name order, each subfolder once, then the disk's in its own order.
    auto all = search("data\\*.*");
    // Three matches come from the archive and three from disk, where "." and ".." count as
    // folders. SUB holds several entries but is reported once. Only the disk's part is sorted
    // before comparing, since its order depends on the file system.
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 3),
              (std::vector<std::string>{"A.TXT", "SUB/", "SUPPORT.XML"}));
    std::sort(all.begin() + 3, all.end());
    EXPECT_EQ(std::vector<std::string>(all.begin() + 3, all.end()),
              (std::vector<std::string>{"../", "./", "Disk.txt"}));
    EXPECT_EQ(search("data/*.txt"), (std::vector<std::string>{"A.TXT", "Disk.txt"}));
    EXPECT_EQ(search("DATA\\SUB\\*"), (std::vector<std::string>{"B.TXT", "C.TXT", "DEEP/"}));
    // The pattern is matched against folder names as well as file names.
    EXPECT_EQ(search("data\\su*"), (std::vector<std::string>{"SUB/", "SUPPORT.XML"}));
    // Without "*" only the disk answers.
    EXPECT_EQ(search("data\\a.txt"), std::vector<std::string>{});
    EXPECT_EQ(search("data\\disk.TXT"), std::vector<std::string>{"Disk.txt"});
    EXPECT_EQ(search("none\\*.*"), std::vector<std::string>{});

    FindData d;
    FindHandle h = pak_find_first_file("data/sub/*.txt", d);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(d.file_name, "B.TXT");
    // A packed file has no attribute bits set, and its one stored time serves as both creation and
    // write time.
    EXPECT_EQ(d.file_attributes, 0u);
    EXPECT_EQ(d.file_size_low, 2u);
    EXPECT_EQ(d.last_write_time, d.creation_time);
    EXPECT_NE(d.last_write_time, 0u);
    pak_find_close(h);
}

TEST_F(PakSearchTest, LooseFileList)
{
    // The first two files belong on the list; the others must be left out by their folder,
    // extension, name or suffix.
    for (const char* name :
         {"keep.txt", "Folder/In.txt", ".svn/entries", "x.bak", "sub.bak/inner.txt", "Thumbs.db", "hero_prepared.png"})
        write_file(dir.file(name), "1");
    testsupport::TempDir empty;
    // The current name is captured when the guard is built, so the guard must stand before the
    // override or it would put back the wrong name. It also runs when an assertion leaves the test
    // early.
    testsupport::OnScopeExit placed_back(
        [program = win32::module_file_name()] { win32::set_module_file_name_override(program); });
    win32::set_module_file_name_override(dir.file("game"));
    paktest::WorkingFolder here(dir.path());

    scan_loose_files();
    ASSERT_TRUE(has_loose_file_list());
    // Created after the scan, so it exists on disk but isn't on the list.
    write_file(dir.file("late.txt"), "2");

    // The last name is found in the archive, which the list doesn't restrict.
    for (const char* present : {"keep.txt", "FOLDER\\in.txt", "data/a.txt"}) {
        EXPECT_TRUE(pak_file_exists(present)) << present;
        PakFile* f = pak_fopen(present, "rb");
        EXPECT_NE(f, nullptr) << present;
        pak_fclose(f);
    }
    for (const char* absent :
         {"late.txt", ".svn/entries", "x.bak", "sub.bak/inner.txt", "sub.bak", "Thumbs.db", "hero_prepared.png"}) {
        EXPECT_FALSE(pak_file_exists(absent)) << absent;
        EXPECT_EQ(pak_fopen(absent, "rb"), nullptr) << absent;
    }
    EXPECT_TRUE(pak_folder_exists("folder"));

    // An empty list (as in design mode) lets every name reach the disk.
    win32::set_module_file_name_override(empty.file("game"));
    // A new scan replaces the old list; this folder is empty, so late.txt, refused above, can now
    // be opened.
    scan_loose_files();
    EXPECT_FALSE(has_loose_file_list());
    PakFile* f = pak_fopen("late.txt", "rb");
    EXPECT_NE(f, nullptr);
    pak_fclose(f);
}

TEST(PakLooseFiles, NoScanWithoutEntries)
{
    testsupport::TempDir dir;
    write_file(dir.file("keep.txt"), "1");
    testsupport::OnScopeExit placed_back(
        [program = win32::module_file_name()] { win32::set_module_file_name_override(program); });
    win32::set_module_file_name_override(dir.file("game"));
    // The folder does hold a file, so the list stays empty because there are no archive entries,
    // not for want of anything to find.
    scan_loose_files(); // no interface
    EXPECT_FALSE(has_loose_file_list());
    {
        PakInterface iface; // no archives
        scan_loose_files();
        EXPECT_FALSE(has_loose_file_list());
    }
}

} // namespace
