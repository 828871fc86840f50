/*
 * Exercises the Windows-style helper functions against the real system: files and links, message
 * boxes, clocks, the screen, GUIDs, memory, child programs and processor pinning. Tests that touch
 * files work in a temporary folder of their own. Where a helper takes its input from a replaceable
 * source, as the clock, the screen size and the message box do, the test puts in its own source
 * and checks what comes back through the public function. The pinning test changes threads it
 * starts itself, because a processor mask belongs to one thread.
 */
#include "support/GlobalGuard.h"
#include "support/TestSupport.h"

#include "win32/Clock.h"
#include "win32/Display.h"
#include "win32/Errors.h"
#include "win32/FileSystem.h"
#include "win32/MessageBox.h"
#include "win32/Process.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <regex>
#include <thread>
#include <vector>

TEST(Win32Facade, WildcardMatchesLikeWindows)
{
    // "*.*" also matches a name without a dot, as on Windows, and letter case is ignored. A "?"
    // stands for one character here, so "?.txt" does not match "ab.txt".
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "readme", true},       {"*.*", "a.txt", true},     {"*.txt", "A.TXT", true},
        {"*.txt", "a.txt.bak", false}, {"?.txt", "ab.txt", false}, {"game_*.log", "game_1.log", true},
        {"*", ".svn", true},           {"a*b*c", "aXXbYYc", true}, {"a*b*c", "aXXbYY", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(win32::wildcard_match(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
}

TEST(Win32Facade, FolderSearchListsDotEntriesAndMatches)
{
    testsupport::TempDir dir;
    testsupport::write_file(dir.file("a.txt"), "x");
    testsupport::write_file(dir.file("B.TXT"), "yy");
    testsupport::write_file(dir.file("sub/c.dat"), "");

    win32::FolderSearch s;
    // The pattern is joined with a backslash here and with a slash further down; both separators
    // must reach the folder.
    ASSERT_TRUE(s.open(dir.path() + "\\*.txt"));
    std::vector<std::string> names;
    win32::FindData d;
    while (s.next(d))
        names.push_back(d.name);
    // The order in which a folder lists its entries is not fixed, so the names are sorted.
    // Capitals come first by byte value, which puts "B.TXT" before "a.txt".
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"B.TXT", "a.txt"}));

    // The same object is opened again for a new search, which must start from the beginning and
    // not carry on from the finished one.
    ASSERT_TRUE(s.open(dir.path() + "/*.*"));
    int dots = 0, folders = 0;
    while (s.next(d)) {
        dots += d.name == "." || d.name == "..";
        folders += d.attributes.folder;
    }
    EXPECT_EQ(dots, 2);
    // The three folders are ".", ".." and "sub"; the two text files do not count.
    EXPECT_EQ(folders, 3);
    EXPECT_FALSE(s.open(dir.path() + "/missing/*.*"));
}

TEST(Win32Facade, AHardLinkKeepsTheContentWhenTheOtherNameIsReplaced)
{
    testsupport::TempDir dir;
    testsupport::write_file(dir.file("game.sav"), "first");
    ASSERT_TRUE(win32::create_hard_link(dir.file("game.sav"), dir.file("game1.sav")));
    EXPECT_EQ(testsupport::read_file(dir.file("game1.sav")), "first");
    EXPECT_FALSE(win32::create_hard_link(dir.file("game.sav"), dir.file("game1.sav"))); // the name exists
    EXPECT_FALSE(win32::create_hard_link(dir.file("missing.sav"), dir.file("game2.sav")));
    testsupport::write_file(dir.file("new.tmp"), "second");
    // Replacing moves the name "game.sav" to the new file. The old content stays reachable through
    // "game1.sav", which still names the old file.
    ASSERT_TRUE(win32::replace_file(dir.file("new.tmp"), dir.file("game.sav")));
    EXPECT_EQ(testsupport::read_file(dir.file("game.sav")), "second");
    EXPECT_EQ(testsupport::read_file(dir.file("game1.sav")), "first");
}

TEST(Win32Facade, SystemErrorTextHasNoTrailingLineBreak)
{
    std::string t = win32::system_error_text(ENOENT);
    ASSERT_FALSE(t.empty());
    EXPECT_NE(t.back(), '\n');
    win32::set_last_error(EACCES);
    EXPECT_EQ(win32::last_error(), static_cast<uint32_t>(EACCES));
}

TEST(Win32Facade, MessageBoxHookRecordsAndAnswers)
{
    // While the recorder lives it answers the boxes itself, so that no window waits for a user.
    testsupport::MessageBoxRecorder rec(win32::IDIGNORE);
    EXPECT_EQ(win32::message_box(nullptr, "text", "caption", win32::MB_ABORTRETRYIGNORE), win32::IDIGNORE);
    ASSERT_EQ(rec.boxes().size(), 1u);
    EXPECT_EQ(rec.boxes()[0].caption, "caption");
    // MB_DEFBUTTON2 picks the second button in the order Abort, Retry, Ignore, hence Retry.
    EXPECT_EQ(win32::default_answer(win32::MB_ABORTRETRYIGNORE | win32::MB_DEFBUTTON2), win32::IDRETRY);
    EXPECT_EQ(win32::default_answer(win32::MB_OK), win32::IDOK);
}

TEST(Win32Facade, MessageTextIsWrappedToLinesThatFitOnTheScreen)
{
    struct Case {
        std::string text;
        size_t width;
        std::string wrapped;
    };
    // With a width of 9, "one two" takes 7 and " three" would make it 13, so the line breaks
    // there. A word longer than the width is cut: the path of 26 characters at width 10 gives
    // pieces of 10, 10 and 6, and " now" still fits after the last one.
    const std::vector<Case> cases = {
        {"short text", 20, "short text"},
        {"one two three four", 9, "one two\nthree\nfour"},
        {"first line\n\nsecond one here", 10, "first line\n\nsecond one\nhere"},
        {"see /a/very/long/path/name.xml now", 10, "see\n/a/very/lo\nng/path/na\nme.xml now"},
        // Letters of two and three bytes count as one and are never cut through.
        {"Łukasz ŁŁŁŁ €€", 6, "Łukasz\nŁŁŁŁ\n€€"},
        {"ŁŁŁŁŁ", 2, "ŁŁ\nŁŁ\nŁ"},
        // It breaks lines and changes nothing else: a line that fits comes out byte for byte, runs
        // of spaces and all, and a broken one loses only the one space at each of its breaks.
        {"see \"/home/a  b/x.cfg\"", 40, "see \"/home/a  b/x.cfg\""},
        {"  indented,   spaced out  ", 26, "  indented,   spaced out  "},
        {"tab\there   and\n  there  ", 15, "tab\there   and\n  there  "},
        {"Łódź  €", 7, "Łódź  €"},
        {"", 5, ""},
        {"one  two  three", 9, "one  two \nthree"},
        {"one two  three", 8, "one two \nthree"},
        {"abcde fgh", 5, "abcde\nfgh"},
        {"ab   cd", 2, "ab\n \ncd"},
        {"path \"/a  b/cdefghij\" x", 10, "path \"/a \nb/cdefghij\n\" x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(win32::wrap_message_text(c.text, c.width), c.wrapped) << c.text;

    // The failed-save notice with a long path: every line fits.
    const std::string notice = "Your progress or settings could not be saved. Make sure the disk has room and the "
                               "game's folders can be written: the game tries again at the next save.\n\nbackground "
                               "write of \"/home/someone/.local/share/Brandelore/Velmora/brandelore/config/"
                               "config_user.cfg.xml\" failed: Operation not permitted; the previous file is kept";
    // Called without a width, so this checks the default one, which must keep lines within 90.
    const std::string wrapped = win32::wrap_message_text(notice);
    size_t start = 0, lines = 0;
    // The search for the next break is done in the condition. The last piece has no break after it
    // and leaves through the break statement, which skips the increment, so the counter holds line
    // breaks and not lines.
    for (size_t end; (end = wrapped.find('\n', start)) != std::string::npos || start <= wrapped.size(); ++lines) {
        const size_t stop = end == std::string::npos ? wrapped.size() : end;
        // Lengths are counted in bytes, which equals letters here because the notice is plain
        // ASCII.
        EXPECT_LE(stop - start, 90u) << wrapped.substr(start, stop - start);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    EXPECT_GE(lines, 4u);
}

TEST(Win32Facade, InjectedTimeSourceDrivesEveryClock)
{
    // The manual clock counts nanoseconds: 5,000,000,000 of them are 5000 ticks of one
    // millisecond, and the counter's frequency is 1,000,000,000 per second. Advancing by 1.5
    // seconds must show as 6500 ticks without any real waiting.
    testsupport::ManualClock clock(5'000'000'000);
    int64_t c = 0, f = 0;
    ASSERT_TRUE(win32::query_performance_counter(c));
    ASSERT_TRUE(win32::query_performance_frequency(f));
    EXPECT_EQ(c, clock.now());
    EXPECT_EQ(f, 1'000'000'000);
    EXPECT_EQ(win32::tick_count(), 5000u);
    clock.advance(1'500'000'000);
    EXPECT_EQ(win32::tick_count(), 6500u);
}

TEST(Win32Facade, PrimaryScreenIsKnownWithoutAWindow)
{
    // SDL's dummy display (the tests' display) reports a 1024 x 768 desktop.
    win32::ScreenSize screen = win32::primary_screen_size();
    EXPECT_EQ(screen.width, 1024);
    EXPECT_EQ(screen.height, 768);
    // The setter returns the source it replaces. It has to be put back, since the setting outlives
    // this test and others would see the 2560 x 1440 screen.
    auto old = win32::set_primary_screen_size_source([] { return win32::ScreenSize{2560, 1440}; });
    screen = win32::primary_screen_size();
    EXPECT_EQ(screen.width, 2560);
    EXPECT_EQ(screen.height, 1440);
    win32::set_primary_screen_size_source(old);
    EXPECT_EQ(win32::primary_screen_size().width, 1024);
}

TEST(Win32Facade, GuidTextIsRegistryForm)
{
    win32::Guid g{};
    for (int i = 0; i < 16; ++i)
        g[i] = static_cast<uint8_t>(i + 1);
    // The first three groups are little-endian numbers, so their bytes appear reversed: 01 02 03
    // 04 prints as 04030201, then 0605 and 0807. The last eight bytes print in stored order.
    EXPECT_EQ(win32::guid_text(g), "{04030201-0605-0807-090A-0B0C0D0E0F10}");
    std::string t = win32::guid_text(win32::new_guid());
    // A random GUID carries its version, 4, at the start of the third group and its variant in the
    // top bits of the fourth, which leaves 8, 9, A or B there.
    EXPECT_TRUE(
        std::regex_match(t, std::regex(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\})")))
        << t;
    EXPECT_NE(win32::guid_text(win32::new_guid()), win32::guid_text(win32::new_guid()));
}

// The memory meter sees memory the process touches (the memory-usage scopes and the resource
// limit rely on it).
TEST(Win32Facade, PrivateBytesGrowWithTouchedMemory)
{
    EXPECT_GE(win32::page_size(), 4096u);
    const uint64_t before = win32::process_private_bytes();
    ASSERT_GT(before, 0u);
    constexpr size_t size = 32u << 20;
    std::unique_ptr<char[]> block(new char[size]);
    // Fresh memory counts only once its pages are written, so the whole block of 32 MiB is filled.
    // The volatile read below keeps the compiler from dropping the writes as unused.
    std::memset(block.get(), 1, size);
    const volatile char last = block[size - 1];
    (void)last;
    // Asks for three quarters of the block, 24 MiB, so that other memory given back in the
    // meantime does not fail the test.
    EXPECT_GE(win32::process_private_bytes(), before + size * 3 / 4);
}

// A program runs from its own path with each argument whole: spaces, quotes and shell signs reach it
// as text and start nothing. Paths that name no executable file start nothing at all.
TEST(Win32Facade, RunProgramPassesItsArgumentsWithoutAShell)
{
    testsupport::TempDir dir;
    const std::string program = dir.file("echo args.sh");
    // The script writes each argument on a line of its own to a file beside itself and ends with
    // 3, so both the argument boundaries and the exit code can be checked.
    testsupport::write_file(
        program, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/out.txt\"\n"
                 "exit 3\n");
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    int code = 0;
    ASSERT_TRUE(win32::run_program(program, {"a b", "$(touch pwned)", "x;y"}, code));
    EXPECT_EQ(code, 3);
    EXPECT_EQ(testsupport::read_file(dir.file("out.txt")), "a b\n$(touch pwned)\nx;y\n");
    // Had a shell expanded the argument, touch would have made the file in the current folder, so
    // that place is checked as well as the script's folder.
    EXPECT_FALSE(testsupport::exists(dir.file("pwned")));
    EXPECT_FALSE(testsupport::exists("pwned"));

    const std::string plain = dir.file("plain.txt");
    testsupport::write_file(plain, "not a program");
    // In turn: an empty path, a folder, a file without the execute bit, a missing file, and a bare
    // name that must not be looked up in PATH.
    for (const std::string& path : {std::string(), dir.path(), plain, dir.file("missing"), std::string("sh")})
        EXPECT_FALSE(win32::run_program(path, {}, code)) << path;
}

// A thread is pinned only to a processor it may run on now, as Windows keeps a thread's mask inside
// its process's: one that taskset or the control group took away is refused and the thread's
// processors stay as they were.
TEST(Win32Facade, PinningStaysWithinTheProcessorsTheThreadMayRunOn)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    std::vector<int> processors;
    for (int i = 0; i < CPU_SETSIZE; ++i)
        if (CPU_ISSET(i, &allowed))
            processors.push_back(i);
    // Two processors are needed, one to keep and another to be refused.
    if (processors.size() < 2)
        GTEST_SKIP() << "one processor only";
    // In a thread of its own, so that the test's thread keeps its processors.
    std::thread([&] {
        // Narrows this thread's mask to its first processor by a direct system call, which stands
        // in for taskset. The last processor is then outside the mask although the process started
        // with it.
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(processors.front(), &one);
        // A failed ASSERT inside the lambda returns from the lambda only; the thread still ends
        // and is joined.
        ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof one, &one), 0);
        EXPECT_FALSE(win32::pin_current_thread_to_processor(processors.back()));
        EXPECT_FALSE(win32::pin_current_thread_to_processor(-1));
        cpu_set_t now;
        CPU_ZERO(&now);
        ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof now, &now), 0);
        EXPECT_TRUE(CPU_EQUAL(&now, &one));
        EXPECT_TRUE(win32::pin_current_thread_to_processor(processors.front()));
    }).join();
    // Pinned to the last of its processors, a thread has that one alone.
    std::thread([&] {
        // This thread starts with the mask of the test's thread, which the first one left alone,
        // so the last processor is allowed again.
        ASSERT_TRUE(win32::pin_current_thread_to_processor(processors.back()));
        cpu_set_t now;
        CPU_ZERO(&now);
        ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof now, &now), 0);
        EXPECT_EQ(CPU_COUNT(&now), 1);
        EXPECT_TRUE(CPU_ISSET(processors.back(), &now));
    }).join();
}
