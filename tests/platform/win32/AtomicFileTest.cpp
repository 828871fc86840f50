#include "support/TestSupport.h"

#include "win32/AtomicFile.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <thread>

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
        EXPECT_EQ(temp.rfind(path + ".tmp." + std::to_string(::getpid()) + ".", 0), 0u) << temp;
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
            EXPECT_EQ(temp.rfind(path + ".part.", 0), 0u) << temp;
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

// A background write leaves the caller's thread without a sync: the temporary file is filled at
// once, synced and renamed by the writer thread, and a later write of the same file comes after it.
TEST(AtomicFile, ABackgroundWriteSyncsOffTheCallersThread)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("user.dat");
    write_file(path, "old");
    win32::AtomicWriteOptions background;
    background.in_background = true;

    const uint64_t before = win32::synced_writes_on_main_thread();
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(win32::write_file_atomically(path, "v" + std::to_string(i), background));
    EXPECT_FALSE(win32::write_file_atomically(
        path, [](const std::string&) { return false; }, background));
    win32::finish_background_writes();
    EXPECT_EQ(win32::synced_writes_on_main_thread(), before);
    EXPECT_EQ(read_file(path), "v19");
    EXPECT_EQ(list_folder(dir.path()), std::vector<std::string>{"user.dat"});

    // A write at once on the main thread counts; one on another thread does not.
    EXPECT_TRUE(win32::write_file_atomically(path, "now"));
    EXPECT_EQ(win32::synced_writes_on_main_thread(), before + 1);
    std::thread([&] { EXPECT_TRUE(win32::write_file_atomically(path, "other")); }).join();
    EXPECT_EQ(win32::synced_writes_on_main_thread(), before + 1);
    EXPECT_EQ(read_file(path), "other");

    // A folder that does not exist fails when the file is filled, before anything is handed on.
    EXPECT_FALSE(win32::write_file_atomically(dir.file("missing/x.dat"), "x", background));
    win32::finish_background_writes();
    // Waiting for the writes of one file returns at once when none is pending, an empty name too.
    win32::finish_background_writes_of(path);
    win32::finish_background_writes_of("");
}

// A background write whose sync or rename fails is reported with the file and the reason and
// counted, the next caller that waits learns it, and the previous file stays whole.
TEST(AtomicFile, ABackgroundWriteThatFailsIsReportedAndKeepsThePreviousFile)
{
    struct Case {
        const char* step;
        std::function<void(const std::string& temp)> break_it;
    };
    std::string in_the_way;
    const Case cases[] = {
        {"sync", [](const std::string& temp) { ::unlink(temp.c_str()); }},
        {"rename",
         [&](const std::string& temp) {
             ::unlink(temp.c_str());
             ::mkdir(temp.c_str(), 0700); // a folder cannot replace the file
             in_the_way = temp;
         }},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        const std::string path = dir.file("user.dat");
        write_file(path, "old");
        std::vector<std::pair<std::string, std::string>> reports;
        const win32::WriteFailureReporter previous_reporter = win32::set_write_failure_reporter(
            [&](const std::string& p, const std::string& reason) { reports.emplace_back(p, reason); });
        win32::AtomicWriteOptions background;
        background.in_background = true;
        const uint64_t failed_before = win32::failed_background_writes();

        win32::set_atomic_write_hook(c.break_it);
        EXPECT_TRUE(win32::write_file_atomically(path, "new", background)) << c.step;
        EXPECT_FALSE(win32::finish_background_writes()) << c.step;
        win32::set_atomic_write_hook(nullptr);
        EXPECT_TRUE(win32::finish_background_writes()) << c.step; // told once
        EXPECT_EQ(win32::failed_background_writes(), failed_before + 1) << c.step;
        ASSERT_EQ(reports.size(), 1u) << c.step;
        EXPECT_EQ(reports[0].first, path);
        EXPECT_NE(reports[0].second.find(c.step), std::string::npos) << reports[0].second;
        EXPECT_NE(reports[0].second.find(": "), std::string::npos) << reports[0].second; // the system's reason
        EXPECT_EQ(read_file(path), "old") << c.step;
        ::rmdir(in_the_way.c_str());

        // The writer goes on: the next write goes in and nothing more is reported.
        EXPECT_TRUE(win32::write_file_atomically(path, "next", background));
        EXPECT_TRUE(win32::finish_background_writes());
        EXPECT_EQ(read_file(path), "next");
        EXPECT_EQ(reports.size(), 1u);
        EXPECT_EQ(list_folder(dir.path()), std::vector<std::string>{"user.dat"});
        win32::set_write_failure_reporter(previous_reporter);
    }
}

// The program killed after the new content is written and before it is renamed into place: the
// previous file is still there, whole.
TEST(AtomicFile, AKillBeforeTheRenameLeavesThePreviousFileWhole)
{
    for (const bool in_background : {false, true}) {
        testsupport::TempDir dir;
        const std::string path = dir.file("state.dat");
        const std::string old(100000, 'o');
        write_file(path, old);
        const int status = testsupport::run_in_child([&] {
            win32::set_atomic_write_hook([](const std::string&) { ::kill(::getpid(), SIGKILL); });
            win32::AtomicWriteOptions options;
            options.in_background = in_background;
            win32::write_file_atomically(path, std::string(200000, 'n'), options);
            win32::finish_background_writes();
            return 0;
        });
        EXPECT_EQ(status, 128 + SIGKILL) << in_background;
        EXPECT_EQ(read_file(path), old) << in_background;
        // The killed run's temporary file goes with the next write of the file.
        EXPECT_TRUE(testsupport::has_temporary_file(path)) << in_background;
        EXPECT_TRUE(win32::write_file_atomically(path, "next"));
        EXPECT_EQ(list_folder(dir.path()), std::vector<std::string>{"state.dat"}) << in_background;
    }
}

// Temporary files beside a target when a write begins: one of a run that ended is removed; one of a
// writer that still runs, a folder, and names that only look alike are kept.
TEST(AtomicFile, RemovesOnlyTheTemporaryFilesOfEndedRuns)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("ws.dat");
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ASSERT_GT(ended, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(ended, &status, 0), ended);
    const std::string gone = "ws.dat.tmp." + std::to_string(ended) + ".3";
    const std::vector<std::string> kept = {
        "ws.dat.tmp." + std::to_string(::getppid()) + ".1", // the parent of this test lives
        "ws.dat.tmp." + std::to_string(::getpid()) + ".999999",
        "ws.dat.tmp." + std::to_string(ended) + ".x",
        "ws.dat.tmp." + std::to_string(ended),
        "ws.dat.tmp",
        "other.dat.tmp." + std::to_string(ended) + ".1",
        "ws.dat.tmp." + std::to_string(ended) + ".4/", // a folder
    };
    write_file(dir.file(gone), "half");
    for (const std::string& name : kept)
        write_file(dir.file(name + (name.back() == '/' ? "inside" : "")), "half");
    ASSERT_TRUE(win32::write_file_atomically(path, "whole"));
    std::vector<std::string> expected = {"ws.dat"};
    for (const std::string& name : kept)
        expected.push_back(name.back() == '/' ? name.substr(0, name.size() - 1) : name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(list_folder(dir.path()), expected);
    EXPECT_EQ(read_file(path), "whole");
}

// A file name holds 255 bytes: a file whose name has them all is written, through a temporary file
// whose name is cut to fit, and the leftover of such a file's ended run is found again.
TEST(AtomicFile, AFileNameOfAllItsBytesIsWrittenAndItsLeftoversAreRemoved)
{
    testsupport::TempDir dir;
    std::string han;
    for (int i = 0; i < 84; ++i)
        han += "\xE6\xBC\xA2"; // three bytes each
    // The cut of the last falls inside the two bytes of its "Ж".
    for (const std::string& letters :
         {std::string(251, 'a') + ".ogg", "bbb" + han, std::string(218, 'z') + "\xD0\x96" + std::string(35, 'z')}) {
        ASSERT_EQ(letters.size(), 255u);
        const std::string path = dir.file(letters);
        EXPECT_TRUE(win32::write_file_atomically(path, "whole")) << letters;
        EXPECT_EQ(read_file(path), "whole");
        EXPECT_TRUE(win32::write_file_atomically(path, "again"));
        EXPECT_EQ(read_file(path), "again");
    }
    std::vector<std::string> names = list_folder(dir.path());
    EXPECT_EQ(names.size(), 3u); // no temporary file is left

    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ASSERT_GT(ended, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(ended, &status, 0), ended);
    const std::string name = std::string(255, 'd');
    const std::string leftover = std::string(255 - 4 - 32, 'd') + ".tmp." + std::to_string(ended) + ".7";
    write_file(dir.file(leftover), "half");
    ASSERT_TRUE(win32::write_file_atomically(dir.file(name), "whole"));
    EXPECT_FALSE(exists(dir.file(leftover)));
    EXPECT_EQ(list_folder(dir.path()).size(), 4u);
}

// A write that keeps the previous file works for names of every length: the previous copy's name
// is cut as the temporary file's is (never inside a letter), and is path + ".prev" where that fits.
TEST(AtomicFile, APreviousCopyIsKeptForNamesOfEveryLength)
{
    testsupport::TempDir dir;
    const auto letters = [](size_t bytes, const std::string& letter) {
        std::string name;
        while (name.size() + letter.size() <= bytes)
            name += letter;
        return name + std::string(bytes - name.size(), 'x');
    };
    const struct {
        std::string name, previous;
    } cases[] = {
        {"a", "a.prev"},
        {std::string(200, 'b'), std::string(200, 'b') + ".prev"},
        {std::string(250, 'c'), std::string(250, 'c') + ".prev"},
        {std::string(251, 'd'), std::string(250, 'd') + ".prev"},
        {std::string(252, 'e'), std::string(250, 'e') + ".prev"},
        {std::string(253, 'f'), std::string(250, 'f') + ".prev"},
        {std::string(254, 'g'), std::string(250, 'g') + ".prev"},
        {std::string(255, 'h'), std::string(250, 'h') + ".prev"},
        // Three-byte letters: the cut at 250 falls inside the 84th, which is left out whole.
        {letters(255, "\xE6\xBC\xA2"), letters(249, "\xE6\xBC\xA2") + ".prev"},
        // A two-byte letter across the cut, and one that ends just before it.
        {std::string(249, 'i') + "\xD0\x96" + "iiii", std::string(249, 'i') + ".prev"},
        {std::string(248, 'j') + "\xD0\x96" + "jjjjj", std::string(248, 'j') + "\xD0\x96" + ".prev"},
    };
    win32::AtomicWriteOptions options;
    options.keep_previous = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.size());
        ASSERT_LE(c.previous.size(), 255u);
        const std::string path = dir.file(c.name);
        EXPECT_EQ(win32::previous_copy_path(path), dir.file(c.previous));
        write_file(path, "old");
        // A previous copy left by an interrupted write is found and gives way.
        write_file(dir.file(c.previous), "stale");
        EXPECT_TRUE(win32::write_file_atomically(path, "new", options));
        EXPECT_EQ(read_file(path), "new");
        EXPECT_EQ(list_folder(dir.path()), std::vector<std::string>{c.name});
        std::remove(path.c_str());
    }
}

// Two copies of the program and two threads of one write the same file at once: every write goes
// in, and a reader always finds one whole version.
TEST(AtomicFile, WritersOfOneFileAtOnceNeverMixTheirVersions)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("config_user.cfg.xml");
    const auto version = [](char writer, int i) {
        return std::string(1, writer) + std::to_string(i) + std::string(64 * 1024, writer) + "end";
    };
    const auto whole = [&](const std::string& got) {
        return !got.empty() && got == version(got[0], std::atoi(got.c_str() + 1));
    };
    const auto read_now = [&] { // without waiting for this process's background writes
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    ASSERT_TRUE(win32::write_file_atomically(path, version('a', 0)));
    constexpr int writes = 150;
    const auto write_many = [&](char writer, const win32::AtomicWriteOptions& options) {
        int failed = 0;
        for (int i = 0; i < writes; ++i)
            failed += !win32::write_file_atomically(path, version(writer, i), options);
        failed += !win32::finish_background_writes();
        return failed;
    };
    win32::AtomicWriteOptions background;
    background.in_background = true;
    win32::finish_background_writes(); // what earlier tests left failed or not

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(std::min(write_many('c', background) + write_many('d', {}), 100));
    std::atomic<bool> done{false};
    int torn = 0, reads = 0;
    std::thread reader([&] {
        while (!done) {
            torn += !whole(read_now());
            ++reads;
        }
    });
    int thread_failures = -1;
    std::thread other([&] { thread_failures = write_many('t', {}); });
    const int main_failures = write_many('m', background);
    other.join();
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    done = true;
    reader.join();

    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed writes in the other copy";
    EXPECT_EQ(thread_failures, 0);
    EXPECT_EQ(main_failures, 0);
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_TRUE(whole(read_now()));
    EXPECT_EQ(list_folder(dir.path()), std::vector<std::string>{"config_user.cfg.xml"});
}

} // namespace
