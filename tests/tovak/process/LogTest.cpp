// Each scenario runs in a fresh child process: the log reads its configuration once per process.
#include "support/TestSupport.h"

#include "tovak/Exception.h"
#include "tovak/LogChannel.h"
#include "tovak/ReportError.h"

#include "win32/Folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <regex>
#include <sstream>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

using namespace tovak;
using testsupport::read_file;
using testsupport::write_file;

namespace {

// Starts the program's logging as start-up does, with the executable at <dir>/game.
int in_child(const std::string& dir, const std::string* ini, const std::function<void()>& body)
{
    return testsupport::run_in_child([&] {
        // The name must be set and the filter file written before anything is logged, since the
        // log takes its configuration once and looks for it beside the executable. A null ini
        // writes no file at all.
        win32::set_module_file_name_override(dir + "/game");
        if (ini)
            write_file(dir + "/game.log.ini", *ini);
        disable_log_classes(7, -2147483647);
        body();
        // The parent reads game.log as soon as the child is gone, so buffered text is pushed out
        // here rather than left to the way the child exits.
        std::cout.flush();
        default_log_stream().flush();
        // Zero means the body ran to its end. The bodies report a failed check by leaving through
        // _Exit with a nonzero code, a different one for each check, which the parent's assertion
        // then prints.
        return 0;
    });
}

// As wide as "[tovak.io] error: ", which is 10 + 1 + 6 + 1 = 18 characters, so that later lines of
// an entry stand under the first one's text.
const std::string indent18(18, ' ');

} // namespace

TEST(Log, FiltersPrefixesAndIndents)
{
    testsupport::TempDir dir;
    const std::string ini = "[!] +*\n[*] e +3\n";
    ASSERT_EQ(in_child(dir.path(), &ini,
                       [] {
                           // The limit is inclusive: with "e +3" level 3 is written and level 4 is
                           // not. A closed channel or level gives a stream that tests false, so
                           // the insertion is skipped.
                           if (auto s = logs::io_error().stream(3))
                               s << "writing failed: one\ntwo" << std::endl;
                           if (auto s = logs::io_error().stream(4))
                               s << "level four" << std::endl;
                           if (auto s = logs::io_warning().stream(0))
                               s << "warnings are closed" << std::endl;
                           if (auto s = logs::error().stream())
                               s << "unnamed" << std::endl;
                       }),
              0);
    EXPECT_EQ(read_file(dir.file("game.log")),
              "[tovak.io] error: writing failed: one\n" + indent18 + "two\n" + "[] error: unnamed\n");
}

TEST(Log, NothingWithoutConfiguration)
{
    testsupport::TempDir dir;
    // With no filter file neither kind of channel is open, and the log file is not even created.
    ASSERT_EQ(in_child(dir.path(), nullptr,
                       [] {
                           if (auto s = logs::error().stream())
                               s << "nobody reads this" << std::endl;
                           if (auto s = logs::io_error().stream())
                               s << "nor this" << std::endl;
                       }),
              0);
    EXPECT_FALSE(testsupport::exists(dir.file("game.log")));
}

TEST(Log, SectionsAndLevelWords)
{
    testsupport::TempDir dir;
    // "!" opens the global filter; channels made at load time then log everything; the unnamed
    // channels use the closed default filter. A later section narrows "tovak.io".
    const std::string ini = "; comment\n[!] +*\n[tovak.io] w -2 // warnings up to level 1\n# note\n";
    ASSERT_EQ(in_child(dir.path(), &ini,
                       [] {
                           // The later section touches warnings alone, so information in the same
                           // channel passes even at level 100.
                           logs::io_info().stream(100) << "info" << std::endl;
                           logs::io_warning().stream(1) << "w1" << std::endl;
                           // "w -2" closes level 2 and above. The stream is used without a test
                           // here: text put into a closed one is simply dropped.
                           logs::io_warning().stream(2) << "w2" << std::endl;
                           logs::exception().stream(7) << "exc" << std::endl;
                           logs::info().stream() << "unnamed" << std::endl;
                       }),
              0);
    EXPECT_EQ(read_file(dir.file("game.log")), "[tovak.io] info\n[tovak.io] warning: w1\n[exception] error: exc\n");
}

TEST(Log, ParseLevelValues)
{
    testsupport::TempDir dir;
    ASSERT_EQ(in_child(dir.path(), nullptr,
                       [] {
                           // The thresholds are indexed 0 for errors, 1 for warnings and 2 for
                           // information, each the highest level still written. "=0" sets all
                           // three to 0, "e +5" raises errors to 5 and "w -*" takes warnings to
                           // -1, which closes them. Cutting information from level 3 up leaves its
                           // 0 alone.
                           parse_log_config("[t] =0 e +5 w -* i = -3");
                           LogFilter* f = find_log_filter("t");
                           if (!f || f->threshold[0] != 5 || f->threshold[1] != -1 || f->threshold[2] != 0)
                               std::_Exit(2);
                           // The filter found above is looked at again after this second parse, so
                           // parsing a known section must change that filter in place and not
                           // replace it. "+0" brings errors down from 5 as well as warnings up
                           // from -1, unlike a positive number after the plus sign, which does not
                           // lower a threshold.
                           parse_log_config("[t] +0");
                           if (f->threshold[0] != 0 || f->threshold[1] != 0)
                               std::_Exit(3);
                           // The backslash keeps the first bracket from ending the name; it is
                           // doubled only for the C++ literal and is not part of the name looked
                           // up.
                           parse_log_config("[\"quoted \\] name\"] +*");
                           if (!find_log_filter("quoted ] name"))
                               std::_Exit(4);
                           try {
                               parse_log_config("[t] +=1");
                               // Reached only when the parse fails to throw.
                               std::_Exit(5);
                           } catch (const Exception& e) {
                               if (std::string(e.what()) != "NOT IMPLEMENTED")
                                   std::_Exit(6);
                           }
                       }),
              0);
}

// Levels beyond int's range clamp to its ends and are applied without overflow.
TEST(Log, LevelsAtTheEndsOfInt)
{
    testsupport::TempDir dir;
    ASSERT_EQ(in_child(dir.path(), nullptr,
                       [] {
                           // Each row gives the thresholds expected after its text is applied to
                           // 7, 7, 7. "e -5" closes level 5 and above and so leaves 4. The two
                           // ends of the range differ: -2147483648 changes nothing, while
                           // -2147483647 closes the class with -1.
                           struct Case {
                               const char* text;
                               int32_t error, warning, info;
                           } cases[] = {
                               {"[t] e -2222222222", 7, 7, 7}, // below every level: no lower limit
                               {"[t] w = -2222222222", 7, 7, 7},
                               {"[t] -2147483648", 7, 7, 7},
                               {"[t] i -2147483647", 7, 7, -1}, // the same as "-*"
                               {"[t] +2222222222", INT32_MAX, INT32_MAX, INT32_MAX},
                               {"[t] e -5", 4, 7, 7},
                           };
                           for (const Case& c : cases) {
                               // "=0" has to come first, because "+7" alone would not bring down
                               // the INT32_MAX that an earlier row left.
                               parse_log_config("[t] =0 +7");
                               parse_log_config(c.text);
                               LogFilter* f = find_log_filter("t");
                               // The exit code names the failing row: 10 for the first, 12 for the
                               // third.
                               if (!f || f->threshold[0] != c.error || f->threshold[1] != c.warning ||
                                   f->threshold[2] != c.info)
                                   std::_Exit(10 + int(&c - cases));
                           }
                       }),
              0);
}

// Every prefix of a filter file parses; a level word cut before its number sets nothing or 0.
TEST(Log, TruncatedFilterFiles)
{
    testsupport::TempDir dir;
    ASSERT_EQ(in_child(dir.path(), nullptr,
                       [] {
                           const std::string whole = "[t] e +5 w -3 i =2 ; note\n[u] +*\n";
                           // Runs from the empty text to the whole one, both included.
                           for (size_t n = 0; n <= whole.size(); ++n) {
                               // Every prefix starts from the same state, 7 for t and 0 for u, so
                               // that nothing set by the prefix before it can hide a mistake.
                               parse_log_config("[t] =0 +7 [u] =0");
                               parse_log_config(whole.substr(0, n));
                               LogFilter* t = find_log_filter("t");
                               LogFilter* u = find_log_filter("u");
                               if (!t || !u)
                                   std::_Exit(2);
                               const int32_t e = t->threshold[0], w = t->threshold[1], i = t->threshold[2];
                               // Errors stay at 7 throughout, since "+5" does not lower them.
                               // Warnings go from 7 to 2 once "-3" is complete. Information may
                               // also be 0, when the text ends right after the equals sign.
                               if ((e != 7) || (w != 7 && w != 2) || (i != 7 && i != 2 && i != 0))
                                   std::_Exit(3);
                               if (u->threshold[0] != 0 && u->threshold[0] != INT32_MAX)
                                   std::_Exit(4);
                           }
                       }),
              0);
}

TEST(Log, PreviousRunSurvives)
{
    testsupport::TempDir dir;
    const std::string ini = "[!] +*\n[*] +*\n";
    // Both runs use the same directory: the second one, on starting, moves the first one's log to
    // game.prev.log before writing its own.
    for (const char* text : {"run one", "run two"})
        ASSERT_EQ(in_child(dir.path(), &ini, [text] { logs::info().stream() << text << std::endl; }), 0);
    EXPECT_EQ(read_file(dir.file("game.log")), "[] run two\n");
    EXPECT_EQ(read_file(dir.file("game.prev.log")), "[] run one\n");
}

TEST(Log, ThreadsNeverInterleave)
{
    testsupport::TempDir dir;
    const std::string ini = "[!] +*\n[*] +*\n";
    ASSERT_EQ(in_child(dir.path(), &ini,
                       [] {
                           // An entry is put together from several insertions, so two threads
                           // writing without mutual exclusion would soon mix their pieces. The
                           // stream s lives until the end of its if statement, over the whole
                           // entry.
                           auto work = [](int id) {
                               for (int i = 0; i < 300; ++i)
                                   if (auto s = logs::info().stream())
                                       s << "thread " << id << " entry " << i << " a"
                                         << " b"
                                         << " c" << std::endl;
                           };
                           std::thread a(work, 1), b(work, 2);
                           a.join();
                           b.join();
                       }),
              0);
    std::istringstream in(read_file(dir.file("game.log")));
    std::string line;
    int lines = 0;
    // The pattern finds mixed lines but not lost ones; the count of 2 x 300 = 600 lines below
    // finds those.
    const std::regex whole(R"(\[\] thread [12] entry \d+ a b c)");
    while (std::getline(in, line)) {
        ++lines;
        EXPECT_TRUE(std::regex_match(line, whole)) << line;
    }
    EXPECT_EQ(lines, 600) << read_file(dir.file("game.log")).substr(0, 400);
}

TEST(Log, ReportExceptionWritesClassLocationAndText)
{
    testsupport::TempDir dir;
    const std::string ini = "[!] +*\n[*] +*\n";
    ASSERT_EQ(in_child(dir.path(), &ini,
                       [] {
                           EXPECT_FALSE(report_exception({"a.cpp", 7, "tovak::f"}, io::Failure("boom")));
                           // With a null file name the report leaves out the "file(line) : " part
                           // and starts with the function.
                           report_unknown_exception({nullptr, 0, "tovak::g"});
                           try {
                               // The handler below is empty, so what the log holds about this
                               // exception was written by raising it, not by catching it.
                               TOVAK_RAISE("tovak::h", FactoryExc("class X"));
                           } catch (const FactoryExc&) {
                           }
                       }),
              0);
    // As wide as "[exception] error: ", 11 + 1 + 6 + 1 = 19 characters; the four further blanks
    // below belong to the message itself.
    const std::string p(19, ' ');
    const std::string log = read_file(dir.file("game.log"));
    EXPECT_NE(log.find("[exception] error: class tovak::io::Failure\n" + p + "    a.cpp(7) : tovak::f : \n" + p +
                       "    boom\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("[exception] error: Unknown Exception:     tovak::g : ...\n"), std::string::npos) << log;
    EXPECT_NE(log.find("class tovak::FactoryExc\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" : tovak::h : \n" + p + "    Factory<class X> not found\n"), std::string::npos) << log;
}

TEST(Log, ErrorBoxShowsTheLastNineLines)
{
    testsupport::TempDir dir;
    const std::string ini = "[!] +*\n[*] +*\n";
    ASSERT_EQ(in_child(dir.path(), &ini,
                       [&] {
                           for (int i = 1; i <= 20; ++i)
                               logs::info().stream() << "line " << i << std::endl;
                           testsupport::MessageBoxRecorder rec;
                           int answer = report_error("Something broke", "Title", 1, nullptr, "closing");
                           if (answer != report_answer_ok || rec.boxes().size() != 1)
                               std::_Exit(2);
                           // The box was recorded in the child's memory, which the parent cannot
                           // see, so its text travels through a file.
                           write_file(dir.file("box.txt"), rec.boxes()[0].text);
                           // In Win32 the low four bits of the flags choose the buttons, and 0 is
                           // the single OK button.
                           if ((rec.boxes()[0].flags & 0xF) != 0)
                               std::_Exit(3);
                       }),
              0);
    std::string expected = "Something broke\n\nRecent log entries (\"game.log\"):\n";
    // The last nine of 20 lines are 20 - 9 + 1 = 12 to 20.
    for (int i = 12; i <= 20; ++i)
        expected += "[] line " + std::to_string(i) + "\n";
    expected += "\nclosing";
    EXPECT_EQ(read_file(dir.file("box.txt")), expected);
}

TEST(Log, NestedAssertionContinues)
{
    testsupport::TempDir dir;
    const std::string ini = "[!] +*\n[*] +*\n";
    ASSERT_EQ(in_child(dir.path(), &ini,
                       [] {
                           // Stays -1 if the hook is not called, which the check for 1 below would
                           // notice.
                           int inner = -1;
                           // The hook raises a second assertion while the first one's box is still
                           // open. That one must be logged and answered with 1 without a box of
                           // its own; otherwise the hook would call itself without end.
                           win32::set_message_box_hook([&](const win32::MessageBoxRequest& r) {
                               if (r.caption != "Assertion failed!")
                                   std::_Exit(2);
                               inner = show_assertion_message({"b.cpp", 2, "tovak::inner"}, "again");
                               return win32::IDIGNORE;
                           });
                           int outer = show_assertion_message({"a.cpp", 1, "tovak::outer"}, "first");
                           if (outer != 1 || inner != 1)
                               std::_Exit(3);
                           // Ignore gave 1, to go on; Retry gives 0. The call below also shows
                           // that an empty location is accepted.
                           win32::set_message_box_hook([](const win32::MessageBoxRequest&) { return win32::IDRETRY; });
                           if (show_assertion_message({}, "x") != 0)
                               std::_Exit(4);
                       }),
              0);
    EXPECT_NE(read_file(dir.file("game.log")).find("[assertion] error: Nested failed assertion: \n"),
              std::string::npos);
}

TEST(Log, AbortAnswerEndsTheProcess)
{
    testsupport::TempDir dir;
    // The process ends inside report_exception, so the child does not get to its return of 0.
    // There is no filter file, so the answer works without any logging.
    int rc = in_child(dir.path(), nullptr, [] {
        set_assertion_dialog_enabled(true);
        win32::set_message_box_hook([](const win32::MessageBoxRequest&) { return win32::IDABORT; });
        report_exception({"a.cpp", 1, "f"}, Exception("x"));
    });
    EXPECT_EQ(rc, 128 + SIGABRT);
}

TEST(Log, AnUnwritableFileReportsOnceAndGoesQuiet)
{
    // With the file-size limit at 0 the log file opens and every write fails. Before, each failed
    // write logged its own failure into the same file, whose write failed again, until the stack ran
    // out. The standard error stream goes to a pipe, read back once the limit is lifted.
    testsupport::TempDir dir;
    const std::string ini = "[!] +*\n[*] +*\n";
    ASSERT_EQ(in_child(dir.path(), &ini,
                       [&] {
                           // The limit on file size does not apply to a pipe, so complaints on
                           // standard error still get through while the log file cannot grow.
                           int pipe_ends[2];
                           if (::pipe(pipe_ends) != 0)
                               std::_Exit(2);
                           ::fcntl(pipe_ends[0], F_SETFL, O_NONBLOCK);
                           ::dup2(pipe_ends[1], 2);
                           // By default this signal ends the process at the first write past the
                           // limit; ignored, it lets the write fail with an error, which is the
                           // case wanted here.
                           std::signal(SIGXFSZ, SIG_IGN);
                           rlimit limit{};
                           ::getrlimit(RLIMIT_FSIZE, &limit);
                           // Only the soft limit goes to 0. The hard one is kept, because an
                           // ordinary process could not raise it again afterwards.
                           const rlimit none{0, limit.rlim_max};
                           ::setrlimit(RLIMIT_FSIZE, &none);
                           // Two channels make 40 failing entries in all, of which a single one
                           // may lead to a complaint.
                           for (int i = 0; i < 20; ++i) {
                               if (auto s = logs::info().stream())
                                   s << "message " << i << std::endl;
                               if (auto s = logs::io_error().stream())
                                   s << "error " << i << std::endl;
                           }
                           std::fflush(stderr);
                           ::setrlimit(RLIMIT_FSIZE, &limit);
                           char text[4096];
                           // The child still holds the writing end, so a read from an empty pipe
                           // would wait forever; since the reading end does not block, it returns
                           // -1 instead and the saved text is empty.
                           const ssize_t n = ::read(pipe_ends[0], text, sizeof text);
                           write_file(dir.file("stderr.txt"), std::string(text, n > 0 ? size_t(n) : 0));
                       }),
              0);
    const std::string reported = read_file(dir.file("stderr.txt"));
    EXPECT_EQ(std::count(reported.begin(), reported.end(), '\n'), 1) << reported;
    EXPECT_NE(reported.find("game.log"), std::string::npos) << reported;
    EXPECT_EQ(read_file(dir.file("game.log")), "");
}
