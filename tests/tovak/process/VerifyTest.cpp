/*
 * Runs checks that hold and checks that fail in child processes and judges them by exit code and
 * by the report left on disk. in_child sets the name, the filter file and the dump up before the
 * body runs, because a failing check writes its report at once and then aborts. The allocator
 * tests use the same path: destroying allocators out of order counts as a failed check.
 */
#include "support/TestSupport.h"

#include "tovak/Allocator.h"
#include "tovak/CrashDump.h"
#include "tovak/LogChannel.h"
#include "tovak/Verify.h"

#include "win32/Folders.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>

using namespace tovak;

namespace {

// Plain malloc and free are enough, as the tests are about the order in which allocators live and
// die, not about memory handed out.
struct Heap : Allocator {
    void* do_allocate(size_t size) override { return std::malloc(size); }
    void do_free(void* memory) override { std::free(memory); }
};

// Runs fn in a child set up as the game would be (executable "game" in dir, dumps beside it).
int in_child(const testsupport::TempDir& dir, const std::function<void()>& fn)
{
    return testsupport::run_in_child([&] {
        win32::set_module_file_name_override(dir.path() + "/game");
        testsupport::write_file(dir.file("game.log.ini"), "[!] +*\n[*] +*\n");
        init_minidump("");
        disable_log_classes(7, -2147483647);
        fn();
        return 0;
    });
}

} // namespace

TEST(Verify, AHoldingCheckGoesOn)
{
    testsupport::TempDir dir;
    EXPECT_EQ(in_child(dir, [] { TOVAK_VERIFY(1 + 1 == 2, "arithmetic holds"); }), 0);
    EXPECT_FALSE(testsupport::exists(dir.file("game-dump-0000.txt")));
}

TEST(Verify, AFailedCheckWritesTheReportAndEnds)
{
    testsupport::TempDir dir;
    const int rc = in_child(dir, [] {
        logs::info().stream() << "before the check" << std::endl;
        volatile int two = 2; // not known to the compiler
        TOVAK_VERIFY(two == 3, "two is three");
        // Should the check let the program go on, the child ends with 0 and the expected 128 +
        // SIGABRT is missed.
        std::_Exit(0); // not reached
    });
    EXPECT_EQ(rc, 128 + SIGABRT);
    ASSERT_TRUE(testsupport::exists(dir.file("game-dump-0000.dmp")));
    const std::string report = testsupport::read_file(dir.file("game-dump-0000.txt"));
    // A search backwards from position 0 can match only at the start, so this asks whether the
    // report begins with the text.
    EXPECT_EQ(report.rfind("Verification failed: ", 0), 0u) << report;
    const std::string first_line = report.substr(0, report.find('\n'));
    EXPECT_NE(first_line.find("VerifyTest.cpp("), std::string::npos) << first_line;
    EXPECT_NE(first_line.find("two == 3 (two is three)"), std::string::npos) << first_line;
    // The usual report follows: the abort's exception line, then the recent log entries.
    EXPECT_NE(report.find("\r\nUnknown exception: (code 0x40000015)"), std::string::npos) << report;
    EXPECT_NE(report.find("[] before the check"), std::string::npos) << report;
}

// The allocator stack is one of the invariants checked this way.
TEST(Verify, AnAllocatorDestroyedUnderAnotherEndsTheProcess)
{
    testsupport::TempDir dir;
    EXPECT_EQ(in_child(dir,
                       [] {
                           // Held by pointer so that it can be destroyed while the younger
                           // allocator is still alive, which scopes alone would not allow.
                           auto outer = std::make_unique<Heap>();
                           Heap inner;
                           outer.reset();
                       }),
              128 + SIGABRT);
    EXPECT_NE(
        testsupport::read_file(dir.file("game-dump-0000.txt")).find("allocators are destroyed in the reverse order"),
        std::string::npos);
    EXPECT_EQ(in_child(dir,
                       [] {
                           Heap outer;
                           {
                               Heap inner;
                               // The youngest living allocator is the current one; once its scope
                               // closes, the one below it is current again.
                               if (&Allocator::current() != &inner)
                                   std::_Exit(2);
                           }
                           if (&Allocator::current() != &outer)
                               std::_Exit(3);
                       }),
              0);
}
