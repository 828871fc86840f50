/*
 * Lets child processes die of real faults, then reads from the parent the files they leave behind.
 * Each child first sets the executable's name, which decides where the dumps go, then sets up the
 * dump and installs the filter, and faults last; a fault before the filter is installed would
 * leave no report. The exit code is 128 plus the signal's number.
 */
#include "support/TestSupport.h"

#include "tovak/CrashDump.h"
#include "tovak/LogChannel.h"

#include "win32/Folders.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace tovak;

namespace {

// The deliberate faults are kept out of the sanitizers' sight, so that the signal itself is raised.
[[gnu::noinline, gnu::no_sanitize("address", "undefined")]] void write_through_null()
{
    volatile int* volatile p = nullptr; // the compiler may neither know p nor drop the store
    *p = 1;
}

[[gnu::noinline, gnu::no_sanitize("undefined")]] int divide(int a, int b)
{
    volatile int n = a, d = b; // the compiler may not fold the division away
    return n / d;
}

} // namespace

TEST(Crash, NullDereferenceLeavesDumpAndReport)
{
    testsupport::TempDir dir;
    const std::string ini = "[!] +*\n[*] +*\n";
    testsupport::write_file(dir.file("game.log.ini"), ini);
    int rc = testsupport::run_in_child([&] {
        win32::set_module_file_name_override(dir.path() + "/game");
        // The version text given here becomes part of the file names, between "game" and "dump";
        // the empty text used in the other test leaves them as "game-dump-0000".
        init_minidump("-1.000(409)");
        disable_log_classes(7, -2147483647);
        logs::info().stream() << "before the crash" << std::endl;
        install_dump_exception_filter();
        write_through_null();
        return 0;
    });
    EXPECT_EQ(rc, 128 + SIGSEGV);
    const std::string dump = dir.file("game-1.000(409)-dump-0000.dmp");
    ASSERT_TRUE(testsupport::exists(dump));
    const std::string report = testsupport::read_file(dir.file("game-1.000(409)-dump-0000.txt"));
    EXPECT_EQ(report.rfind("Exception: Access Violation (code 0xc0000005) at address ", 0), 0u) << report;
    EXPECT_NE(report.find("[] before the crash"), std::string::npos) << report;
    EXPECT_FALSE(testsupport::exists(dir.file("game-1.000(409)-dump-0000.txt.tmp"))); // renamed into place
    EXPECT_NE(testsupport::read_file(dump).find("Backtrace:"), std::string::npos);
}

TEST(Crash, DivideByZeroAndAbortAreNamed)
{
    testsupport::TempDir dir;
    int rc = testsupport::run_in_child([&] {
        win32::set_module_file_name_override(dir.path() + "/game");
        init_minidump("");
        install_dump_exception_filter();
        // An abort has no exception name of its own, so the report is expected to call it unknown
        // and give just the code.
        raise(SIGABRT);
        return 0;
    });
    EXPECT_EQ(rc, 128 + SIGABRT);
    EXPECT_EQ(testsupport::read_file(dir.file("game-dump-0000.txt")).rfind("Unknown exception: (code 0x40000015)", 0),
              0u);

    // The second child shares the directory with the first, whose files hold number 0000, so this
    // dump gets 0001.
    rc = testsupport::run_in_child([&] {
        win32::set_module_file_name_override(dir.path() + "/game");
        init_minidump("");
        install_dump_exception_filter();
        // Returning the quotient keeps the division in use; the fault comes before any exit code
        // can be returned.
        return divide(7, 0);
    });
    EXPECT_EQ(rc, 128 + SIGFPE);
    EXPECT_EQ(testsupport::read_file(dir.file("game-dump-0001.txt"))
                  .rfind("Exception: Integer Divide by Zero (code 0xc0000094)", 0),
              0u);
}
