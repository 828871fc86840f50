#include "support/GlobalGuard.h"
#include "support/TestSupport.h"

#include "tovak/CrashDump.h"
#include "tovak/FilePlacement.h"
#include "tovak/LogChannel.h"

#include "win32/AtomicFile.h"
#include "win32/FileSystem.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

using namespace tovak;
using testsupport::exists;
using testsupport::read_file;
using testsupport::write_file;

namespace {
// Runs the placement rule as if the executable were <dir>/game.
struct FakeExecutable {
    explicit FakeExecutable(const std::string& dir) { win32::set_module_file_name_override(dir + "/game"); }
    ~FakeExecutable() { win32::set_module_file_name_override(program); } // where the test program stands
    const std::string program = win32::module_file_name();
};
} // namespace

TEST(FilePlacement, RewritingKeepsThePreviousCopy)
{
    testsupport::TempDir dir;
    FakeExecutable exe(dir.path());
    for (const char* text : {"first", "second", "third"}) {
        File f;
        ASSERT_TRUE(open_at_first_writable_place(f, "game.log", file_write | file_create));
        f.write(text, static_cast<uint32_t>(std::strlen(text)));
    }
    EXPECT_EQ(read_file(dir.file("game.log")), "third");
    EXPECT_EQ(read_file(dir.file("game.prev.log")), "second");
    EXPECT_EQ(testsupport::list_folder(dir.path()), (std::vector<std::string>{"game.log", "game.prev.log"}));
}

TEST(FilePlacement, FallsBackToAUniqueName)
{
    testsupport::TempDir dir;
    FakeExecutable exe(dir.path());
    ASSERT_TRUE(win32::create_folder(dir.file("game.log"))); // a folder in the way
    File f;
    ASSERT_TRUE(open_at_first_writable_place(f, "game.log", file_write | file_create));
    EXPECT_EQ(f.name(), dir.path() + "/game_1.log");

    EXPECT_EQ(unique_counter_text(1), "1");
    EXPECT_EQ(unique_counter_text(101), "2t");
    EXPECT_EQ(unique_counter_text(36), "10");
    EXPECT_EQ(unique_counter_text(2176782336u + 5), "000005"); // only the last 6 digits
}

TEST(FilePlacement, ReadsNeverLeaveTheFirstPlace)
{
    testsupport::TempDir dir;
    FakeExecutable exe(dir.path() + "/bin");
    write_file(dir.file("game.ini"), "x");
    File f;
    EXPECT_FALSE(open_at_first_writable_place(f, "game.ini", file_read));
    write_file(dir.file("bin/game.ini"), "y");
    EXPECT_TRUE(open_at_first_writable_place(f, "game.ini", file_read));
    f.close();
    EXPECT_FALSE(open_at_first_writable_place(f, dir.file("nowhere/game.ini"), file_read));
}

TEST(FilePlacement, UnwritableExecutableFolderUsesApplicationData)
{
    // An executable folder that cannot take the file (here: it does not exist) sends the file to a
    // folder named after the stem below the application data, made on the first run, together with
    // the application data folder when there is none yet.
    for (const bool data_folder_exists : {true, false}) {
        testsupport::TempDir dir;
        FakeExecutable exe(dir.file("missing/bin"));
        testsupport::EnvVar data_home("XDG_DATA_HOME", dir.file("home/share"));
        if (data_folder_exists) {
            ASSERT_TRUE(create_parent_folders(dir.file("home/share/")));
        }
        for (int run = 0; run < 2; ++run) {
            File f;
            ASSERT_TRUE(open_at_first_writable_place(f, "game.log", file_write | file_create));
            EXPECT_EQ(f.name(), dir.file("home/share/game") + "\\game.log") << data_folder_exists;
        }
        EXPECT_TRUE(exists(dir.file("home/share/game/game.prev.log"))) << data_folder_exists;
    }
}

TEST(FilePlacement, FolderHelpers)
{
    testsupport::TempDir dir;
    EXPECT_TRUE(create_parent_folders(dir.file("one/two/file.txt")));
    EXPECT_TRUE(exists(dir.file("one/two")));
    EXPECT_FALSE(exists(dir.file("one/two/file.txt")));
    EXPECT_TRUE(create_parent_folders(dir.file("one/two/file.txt")));
    EXPECT_TRUE(create_parent_folders(dir.path() + "\\back\\slash\\f"));
    EXPECT_TRUE(exists(dir.file("back/slash")));

    write_file(dir.file("one/two/ro.txt"), "r");
    chmod(dir.file("one/two/ro.txt").c_str(), 0444);
    EXPECT_TRUE(delete_folder_tree(dir.file("one/")));
    EXPECT_FALSE(exists(dir.file("one")));
    EXPECT_FALSE(delete_folder_tree(dir.file("missing")));

    write_file(dir.file("a.txt"), "abc");
    EXPECT_EQ(file_size(dir.file("a.txt")), 3u);
    EXPECT_TRUE(rename_file(dir.file("a.txt"), dir.file("moved/b.txt")));
    EXPECT_TRUE(exists(dir.file("moved/b.txt")));
    EXPECT_TRUE(delete_file(dir.file("moved/b.txt")));
    EXPECT_FALSE(file_exists(dir.file("moved/b.txt")));
    EXPECT_EQ(backup_name("dir.x/game.log"), "dir.x/game.prev.log");
    EXPECT_EQ(backup_name("dir.x/game"), "dir.x/game.prev");
}

// A folder named through ".." (a data folder "game/../saves" set by a launcher) is made where the
// file system resolves the path, not with every ".." dropped ("game/saves", where no write lands).
TEST(FilePlacement, ParentFoldersResolveDotDotAsTheFileSystemDoes)
{
    struct Case {
        const char* path;  // below the test's folder
        const char* made;  // the folder the file's path reaches
        const char* wrong; // where dropping ".." would have put it
    };
    const Case cases[] = {
        {"game/../saves/f.dat", "saves", "game/saves"},
        {"a/b/../../c/f.dat", "c", "a/b/c"},
        {"x/./y/../z/f.dat", "x/z", "x/y/z"},
        {"w\\..\\back\\f.dat", "back", "w/back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        testsupport::TempDir dir;
        const std::string path = dir.path() + "/" + c.path;
        ASSERT_TRUE(create_parent_folders(path));
        EXPECT_TRUE(exists(dir.file(c.made)));
        EXPECT_FALSE(exists(dir.file(c.wrong)));
    }
    // Above the root is the root.
    testsupport::TempDir dir;
    ASSERT_TRUE(create_parent_folders("/../.." + dir.path() + "/top/f.dat"));
    EXPECT_TRUE(exists(dir.file("top")));
}

TEST(CrashDump, NextFreeDumpNumber)
{
    testsupport::TempDir dir;
    FakeExecutable exe(dir.path());
    for (const char* n : {"0000", "0001", "0002"})
        write_file(dir.file(std::string("game-1.000(409)-dump-") + n + ".dmp"), "");
    init_minidump("-1.000(409)");
    EXPECT_EQ(minidump_path(), dir.path() + "/game-1.000(409)-dump-0003.dmp");

    set_dump_folder(dir.file("dumps"));
    EXPECT_EQ(minidump_path(), dir.file("dumps") + "/game-1.000(409)-dump-0000.dmp");
    EXPECT_FALSE(exists(dir.file("dumps"))); // made only when a dump is written
    EXPECT_TRUE(write_minidump(nullptr));
    EXPECT_TRUE(exists(minidump_path()));
    set_dump_folder("");
}

// A profile folder that turns read-only while a background write waits for the disk: the rename
// is refused, the log names the file and the reason, the caller that waits learns it, and the
// previous file stays.
TEST(FilePlacement, ABackgroundWriteThatCannotBePlacedIsLogged)
{
    testsupport::TempDir dir;
    const std::string open_folder = dir.file("open");
    ASSERT_EQ(::mkdir(open_folder.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(open_folder.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string folder = open_folder + "/profile", path = folder + "/user.dat";
    const std::string log = testsupport::log_of([&] {
        if (auto s = logs::io_error().stream())
            s << "the log opens before the user changes" << std::endl;
        if (!testsupport::drop_privileges() || ::mkdir(folder.c_str(), 0755) != 0)
            throw std::runtime_error("no ordinary user's folder");
        write_file(path, "old");
        win32::set_atomic_write_hook([&](const std::string&) { ::chmod(folder.c_str(), 0555); });
        AtomicWriteOptions options;
        options.in_background = true;
        if (!tovak::write_file_atomically(path, std::string_view("new"), options) || win32::finish_background_writes())
            throw std::runtime_error("the failed write was told as placed");
    });
    EXPECT_NE(log.find("background write of \"" + path + "\" failed: can't rename"), std::string::npos) << log;
    EXPECT_NE(log.find("Permission denied"), std::string::npos) << log;
    EXPECT_EQ(read_file(path), "old");
}

// With the log closed (as the program starts), a failed write of saved data went nowhere: it goes
// to the standard error, is counted and reaches the notice the application tells the player by.
TEST(FilePlacement, AFailedWriteIsToldOnTheStandardErrorWhenNoLogIsOpen)
{
    testsupport::TempDir dir;
    const std::string err = dir.file("stderr.txt");
    const int code = testsupport::run_in_child([&] {
        tovak::disable_log_classes(7, -2147483647);
        const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::dup2(fd, 2) < 0)
            return 2;
        std::string noticed;
        tovak::set_failed_write_notice([&](const std::string& text) { noticed = text; });
        const uint64_t before = tovak::failed_writes();
        tovak::report_failed_write("can't write the player list \"x\"");
        return noticed == "can't write the player list \"x\"" && tovak::failed_writes() == before + 1 ? 0 : 3;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(read_file(err), "can't write the player list \"x\"\n");
}
