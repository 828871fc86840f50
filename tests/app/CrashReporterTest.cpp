/*
 * Exercises CrashReporter from the wording of a single exception line up to a report that is shown
 * in a box, kept on disk and uploaded, and MapFile, which turns section:offset addresses into
 * symbols and source lines. Tests that crash or handle an exception do so in a child process,
 * which sets the dump folder, host and message box hook for itself, so the parent's settings stay
 * untouched. The hook plays the person: it answers the boxes and writes what it saw below a
 * temporary folder. The parent then checks those files, the child's exit code and, for uploads,
 * the requests its loopback server received.
 */
#include "support/GoldenPicture.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

#include "app/CrashReporter.h"

#include "tovak/CrashDump.h"

#include "sexy/MemoryImage.h"

#include "win32/Crash.h"
#include "win32/MessageBox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <stdexcept>
#include <thread>
#include <unistd.h>

using namespace tovak::popcap;

namespace {

const char map_fixture[] = " Start         Length     Name                   Class\n"
                           " 0001:00000000 00001000H .text                   CODE\n"
                           "\n"
                           "  Address         Publics by Value              Rva+Base       Lib:Object\n"
                           "\n"
                           " 0001:00000000       _main                      00401000 f   main.obj\n"
                           " 0001:00000010       _foo                       00401010 f   main.obj\n"
                           " 0002:00000000       _data                      00402000     main.obj\n"
                           "\n"
                           "Line numbers for main.obj(main.cpp) segment .text\n"
                           "\n"
                           "    10 0001:00000000    11 0001:00000008    12 0001:00000010    13 0001:00000020\n";

// Fixed texts that the tests look for further on: information() in the box's text, comments() as
// the form field "usertext" and product_name() as the field "prod".
class FakeApplication : public CrashApplication {
public:
    std::string comments() override { return "it broke while loading"; }
    std::string information() override { return "Velmora 1.0 running 12 s"; }
    std::string product_name() override { return "Velmora"; }
    std::string version() override { return "1.000(409)"; }
};

// In a child process: the reports go below dir, for the fake application, to host ("" for none).
void report_to(const testsupport::TempDir& dir, const std::string& host)
{
    tovak::set_dump_folder(dir.file("dumps"));
    // Static because the reporter is handed a pointer and uses the application after this function
    // has returned.
    static FakeApplication app;
    CrashReporter::set_application(&app);
    CrashReporter::set_host(host);
}

// The tests whose reports go to a loopback server. Their child is forked while the server's thread
// runs; under the sanitizer's allocator such a child can stop on a lock the other thread held, so
// the plain build runs them.
class CrashReporterUpload : public ::testing::Test {
protected:
    void SetUp() override
    {
#if defined(__SANITIZE_ADDRESS__)
        // A skip in SetUp also keeps the test's body from running, so no child is forked. The
        // server member already exists by then, as members are constructed before SetUp is called.
        GTEST_SKIP() << "forks beside a running server thread";
#endif
    }
    testsupport::TempDir dir;
    testsupport::LoopbackHttpServer server;
    // Must stay declared after server: members are initialised in the order of their declaration,
    // and the port has to be known here.
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
};

} // namespace

// The first line is compared whole, which fixes the formats: the code in lower-case hex after 0x,
// the address padded to eight digits, the thread in upper-case hex without padding (0x2a gives
// "2A").
TEST(CrashReporter, NamesTheExceptionCode)
{
    win32::ExceptionRecord r;
    r.code = 0xC0000005;
    r.address = 0x1234;
    r.thread_id = 0x2a;
    EXPECT_EQ(CrashReporter::exception_line(r),
              "Exception: Access Violation (code 0xc0000005) at address 00001234 in thread 2A\r\n");
    r.code = 0x12345678;
    // rfind(text, 0) tries position 0 only, so a result of 0 means "starts with text". The tests
    // below use the same idiom. A code without a name changes the opening words as well, from
    // "Exception:" to "Unknown exception:".
    EXPECT_EQ(CrashReporter::exception_line(r).rfind("Unknown exception: (code 0x12345678) at address 00001234", 0),
              0u);
}

TEST(CrashReporter, ReportNamesTheModuleOfTheAddress)
{
    // The address in such a record lies in the running program, so a module is found and the title
    // names section 0001. Only the start of the title is checked, as the offset depends on the
    // build.
    win32::ExceptionRecord r = win32::current_place_record(0xC0000005);
    std::string title;
    const std::string report = CrashReporter::compose_report(r, title);
    EXPECT_NE(report.find("Module: "), std::string::npos);
    EXPECT_EQ(title.rfind("Exception at 0001:", 0), 0u) << title;
    // An address in no module: empty name, logical address 0000:00000000.
    r.address = 8;
    report.size();
    // The same title string is passed again and must be overwritten, not appended to; the whole of
    // it is compared below.
    const std::string nowhere = CrashReporter::compose_report(r, title);
    EXPECT_NE(nowhere.find("Module: \r\nLogical Address: 0000:00000000\r\n"), std::string::npos);
    EXPECT_EQ(title, "Exception at 0000:00000000");
}

namespace {

// Kept out of the sanitizers' sight, so that the signal itself is raised.
[[gnu::noinline, gnu::no_sanitize("address", "undefined")]] void write_through_null()
{
    // The outer volatile makes the compiler load p at run time instead of reasoning from a known
    // null, and the inner one keeps the store. Without them the undefined write could be dropped
    // and no signal raised.
    volatile int* volatile p = nullptr;
    *p = 1;
}

} // namespace

TEST(CrashReporter, AFaultsReportListsTheRegistersAndTheSystem)
{
    testsupport::TempDir dir;
    const int rc = testsupport::run_in_child([&] {
        tovak::set_dump_folder(dir.file("dumps"));
        CrashReporter::set_host("");
        // The hook runs in the child, whose memory the parent doesn't share, so the box's text is
        // carried over in a file.
        win32::set_message_box_hook([&](const win32::MessageBoxRequest& box) {
            testsupport::write_file(dir.file("shown"), box.text);
            return win32::IDOK;
        });
        CrashReporter::install_filter();
        write_through_null();
        // Reached only if the fault did not end the child; the exit code would then be 0 and the
        // first check below would fail.
        return 0;
    });
    // The child must still die of the signal itself after the report was shown, and not leave
    // through an ordinary exit.
    EXPECT_EQ(rc, 128 + SIGSEGV);
    const std::string shown = testsupport::read_file(dir.file("shown"));
    std::smatch at, rip;
    ASSERT_TRUE(std::regex_search(shown, at, std::regex("at address ([0-9A-F]+) in thread"))) << shown;
    ASSERT_TRUE(std::regex_search(shown, rip, std::regex("\r\nRIP:([0-9A-F]{16}) RSP:[0-9A-F]{16}  RBP:"))) << shown;
    // Compared as numbers because the register is printed with sixteen digits and the address may
    // have fewer. Equality shows that the registers are those of the faulting instruction, not of
    // the handler that wrote the report.
    EXPECT_EQ(std::stoull(rip[1], nullptr, 16), std::stoull(at[1], nullptr, 16));
    EXPECT_NE(shown.find("\r\nRAX:"), std::string::npos);
    EXPECT_NE(shown.find("\r\nFlags:"), std::string::npos);

    // The system line comes from the kernel's release ("6.1.0-18-amd64"); an uncaught exception
    // has no registers to list.
    std::string release = testsupport::read_file("/proc/sys/kernel/osrelease");
    // The kernel ends this file with a newline, which would otherwise land in the middle of the
    // expected line.
    release = release.substr(0, release.find('\n'));
    std::smatch numbers;
    ASSERT_TRUE(std::regex_search(release, numbers, std::regex("^(\\d+)\\.(\\d+)")));
    // For "6.1.0-18-amd64" this is "System Ver: Linux 6.1 6.1.0-18-amd64 Build ". What follows
    // "Build " is left unchecked.
    const std::string line =
        "System Ver: Linux " + numbers[1].str() + "." + numbers[2].str() + " " + release + " Build ";
    EXPECT_NE(shown.find("\r\n" + line), std::string::npos) << shown;
    std::string title;
    const std::string report = CrashReporter::compose_report(win32::current_place_record(0xE06D7363), title);
    EXPECT_EQ(report.find("RAX:"), std::string::npos);
    EXPECT_NE(report.find(line), std::string::npos);
}

TEST(CrashReporter, StackNamesAreUndecorated)
{
    // Only the symbol after the bracket is rewritten, while the library's path, the offset and the
    // address in square brackets stay. A plain C name, a frame without a name, a name that can't
    // be undecorated and a line cut off after "(_Z" must come back unchanged.
    struct Row {
        const char* line;
        const char* shown;
    };
    for (const Row& row : {
             Row{"/lib/libstdc++.so.6(_ZSt9terminatev+0x1a) [0x7f00]",
                 "/lib/libstdc++.so.6(std::terminate()+0x1a) [0x7f00]"},
             Row{"./velmora(_ZN5tovak3fooEi) [0x10]", "./velmora(tovak::foo(int)) [0x10]"},
             Row{"/lib/libc.so.6(abort+0x4) [0x20]", "/lib/libc.so.6(abort+0x4) [0x20]"},
             Row{"./velmora(+0x1234) [0x30]", "./velmora(+0x1234) [0x30]"},
             Row{"./velmora(_Znot_a_name+0x1) [0x40]", "./velmora(_Znot_a_name+0x1) [0x40]"},
             Row{"(_Z", "(_Z"},
         })
        EXPECT_EQ(CrashReporter::undecorated_frame(row.line), row.shown) << row.line;
    // A frame in a library of the system, as the report shows it.
    win32::ExceptionRecord r = win32::current_place_record(0xC0000005);
    // The recorded stack is replaced by one known library function. With frame_count at 1 no other
    // frame is listed, and the address is the function's start, hence the offset +0.
    r.frames[0] = reinterpret_cast<void*>(&std::set_terminate);
    r.frame_count = 1;
    std::string title;
    const std::string report = CrashReporter::compose_report(r, title);
    EXPECT_NE(report.find("(std::set_terminate(void (*)())+0"), std::string::npos) << report;
}

TEST(CrashReporter, MapFileResolvesSymbolsAndLines)
{
    MapFile map;
    map.parse(map_fixture);
    EXPECT_EQ(map.symbol_count(), 3u);
    EXPECT_EQ(map.resolve("at 0001:00000018 x"), "at _foo+0x8\r\n    main.cpp line 12 +0x8 x");
    // At a symbol's exact start the symbol has no offset, while the line record still shows its
    // +0x0.
    EXPECT_EQ(map.resolve("0001:00000010"), "_foo\r\n    main.cpp line 12 +0x0");
    EXPECT_EQ(map.resolve("0002:00000004"), "_data+0x4"); // no line records in that section
    // Nothing here is replaced: section 0003 has no symbols, "01:2" is too short, and the last
    // offset has seven digits where eight are needed.
    EXPECT_EQ(map.resolve("0003:00000004 and 01:2 and 0001:0000001"), "0003:00000004 and 01:2 and 0001:0000001");
    // Decorated names are shown readable; a plain one that would read as a type is kept.
    MapFile decorated;
    // "_Z3barv" is the decorated form of bar(), whereas a lone "i" is the code for the type int,
    // so a demangler let loose on it would turn that symbol into "int".
    decorated.parse(" 0003:00000000       _Z3barv                    00403000 f   bar.obj\n"
                    " 0003:00000040       i                          00403040 f   bar.obj\n");
    EXPECT_EQ(decorated.resolve("0003:00000002 0003:00000041"), "bar()+0x2 i+0x1");
    // Without a map nothing changes.
    EXPECT_EQ(MapFile().resolve("0001:00000018"), "0001:00000018");
}

TEST(CrashReporter, ACutMapFileKeepsTheRecordsBeforeTheCut)
{
    const std::string full = map_fixture;
    size_t last_count = 0;
    // Tries each prefix, from the empty text to the whole map. The count may never drop as text is
    // added, and a record cut in the middle must not produce a wrong name. The address therefore
    // stays as it is until _main is known, then reads _main+0x18, and becomes _foo+0x8 once _foo
    // is there.
    for (size_t n = 0; n <= full.size(); ++n) {
        MapFile map;
        map.parse(full.substr(0, n));
        EXPECT_GE(map.symbol_count(), last_count) << n;
        last_count = map.symbol_count();
        const std::string out = map.resolve("0001:00000018");
        EXPECT_TRUE(out == "0001:00000018" || out == "_main+0x18" || out.rfind("_foo+0x8", 0) == 0) << n << ": " << out;
    }
    EXPECT_EQ(last_count, 3u);
}

TEST(CrashReporter, UploadRequestMatchesTheGoldenFile)
{
    CrashUpload u;
    u.product = "Velmora";
    u.version = "1.000(409)";
    u.comments = "it broke";
    u.error_title = "Exception at 0001:00000018";
    u.error_text = "Exception: Access Violation (code 0xc0000005) at address 00401018 in thread 2A\r\n";
    // Raw bytes, like the dump below, whose first byte is zero; a body built through C strings
    // would end there.
    u.demo = std::vector<uint8_t>{'D', 'M', 'O'};
    u.dump_path = "/tmp/dumps/velmora-001.dmp";
    u.dump = std::vector<uint8_t>{0, 1, 2};
    const std::string body = CrashReporter::multipart_body(u);
    const std::string request = CrashReporter::request_text("reports.example.invalid", body);
    const std::string golden = testsupport::read_file(std::string(VELMORA_TEST_DATA) + "/golden/crash_upload.txt");
    EXPECT_EQ(request, golden);
    const size_t head_end = request.find("\r\n\r\n");
    // The body starts four bytes after head_end, past the blank line that closes the head.
    // Everything from there to the end must be counted in Content-Length.
    EXPECT_NE(request.find("Content-Length: " + std::to_string(request.size() - head_end - 4) + "\r\n"),
              std::string::npos);
    EXPECT_EQ(request.rfind("POST /dumps/dump.php HTTP/1.1\r\n", 0), 0u);
}

TEST_F(CrashReporterUpload, UncaughtExceptionInAThreadIsReportedAndSent)
{
    const int rc = testsupport::run_in_child([&] {
        report_to(dir, host);
        // Files written under a relative name by the child end up in the temporary folder.
        std::filesystem::current_path(dir.path());
        win32::set_message_box_hook([&](const win32::MessageBoxRequest& box) {
            testsupport::write_file(dir.file("box_" + box.caption), box.text);
            // IDYES to "Fatal Error!" chooses to send the report; the other boxes are just
            // acknowledged. Each box goes to a file named after its caption, so a later one
            // doesn't overwrite the report's text.
            return box.caption == "Fatal Error!" ? win32::IDYES : win32::IDOK;
        });
        // An exception that leaves a thread's function calls std::terminate, so the report is made
        // on that thread and the return below isn't reached.
        std::thread([] { throw std::runtime_error("boom"); }).join();
        return 0;
    });
    EXPECT_NE(rc, 0);
    const std::string shown = testsupport::read_file(dir.file("box_Fatal Error!"));
    EXPECT_EQ(shown.rfind("An unexpected error has occured!\r\n\r\nUnknown exception: (code 0xe06d7363)", 0), 0u)
        << shown;
    EXPECT_NE(shown.find("Uncaught C++ exception: boom\r\n"), std::string::npos);
    EXPECT_NE(shown.find("Velmora 1.0 running 12 s"), std::string::npos);
    // The server runs in the parent, so its requests can be read directly. Exactly one is
    // expected, which also rules out a second sending of the same report.
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].head.rfind("POST /dumps/dump.php HTTP/1.1\r\n", 0), 0u);
    EXPECT_EQ(requests[0].header("Host"), host);
    const std::string& body = requests[0].body;
    EXPECT_NE(body.find("name=\"usertext\"\r\n\r\nit broke while loading\r\n"), std::string::npos);
    EXPECT_NE(body.find("name=\"prod\"\r\n\r\nVelmora\r\n"), std::string::npos);
    EXPECT_NE(body.find("Uncaught C++ exception: boom"), std::string::npos);
    EXPECT_NE(body.find("name=\"dumpfile\"; filename=\"" + dir.file("dumps/")), std::string::npos) << body;
    EXPECT_FALSE(testsupport::list_folder(dir.file("dumps")).empty());
}

TEST(CrashReporter, WithoutHostOnlyCloseNowIsOffered)
{
    testsupport::TempDir dir;
    const int rc = testsupport::run_in_child([&] {
        report_to(dir, "");
        win32::set_message_box_hook([&](const win32::MessageBoxRequest& box) {
            std::string labels;
            for (const std::string& l : box.labels)
                labels += l + ";";
            // The labels and the box type are stored together; "Close Now;0" means a single button
            // and a type of 0, which is MB_OK.
            testsupport::write_file(dir.file("labels"), labels + std::to_string(box.flags & win32::MB_TYPEMASK));
            return win32::IDOK;
        });
        CrashReporter::handle_exception(win32::current_place_record(0xC0000005));
        CrashReporter::handle_exception(win32::current_place_record(0xC0000005)); // once per process
        return 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(testsupport::read_file(dir.file("labels")), "Close Now;0");
}

TEST(CrashReporter, ExceptionNamesFollowTheTable)
{
    struct Row {
        uint32_t code;
        const char* name;
    };
    for (const Row& row :
         {Row{0x40000005, "Segment Notification"}, Row{0x80000004, "Single step"}, Row{0x00000000, "Wait 0"},
          Row{0x000000C0, "User APC"}, Row{0x80000002, "Data Type Misalignment"}, Row{0xC00000FD, "Stack Overflow"},
          Row{0xC000013A, "Ctrl+C Exit"}}) {
        win32::ExceptionRecord r;
        // Code 0 has a name of its own, "Wait 0", and isn't taken for a missing code.
        r.code = row.code;
        EXPECT_EQ(CrashReporter::exception_line(r).rfind(std::string("Exception: ") + row.name + " (code 0x", 0), 0u)
            << std::hex << row.code;
    }
}

TEST_F(CrashReporterUpload, WithoutAPersonToAskNothingIsSent)
{
    // No display and no hook: no box can be shown. Before, the default buttons ("Send Report",
    // "Continue") were taken and the report was uploaded with nobody asked.
    const int rc = testsupport::run_in_child([&] {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::freopen("/dev/null", "w", stderr);
        report_to(dir, host);
        win32::set_message_box_hook({});
        // Handling must report success even though no box could be shown; 3 tells a false result
        // apart from a clean return.
        return CrashReporter::handle_exception(win32::current_place_record(0xC0000005)) ? 0 : 3;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(testsupport::list_folder(dir.file("dumps")).empty()); // the report stays on disk
}

TEST(CrashReporter, AFailedUploadIsTriedAgainOnlyWhenAPersonAsks)
{
    // Before, a box nobody could answer took its default, "Retry", and the upload ran in a loop.
    testsupport::ClosedLoopbackPort down;
    const std::string host = down.base_url().substr(7, down.base_url().size() - 8);
    struct Row {
        std::vector<int> answers; // to "Connection Failed", in turn
        int boxes;
    };
    // Two retries and a cancel show the failure box three times. NO_ANSWER must count as a
    // refusal, so one box is all there is.
    for (const Row& row : {Row{{win32::IDRETRY, win32::IDRETRY, win32::IDCANCEL}, 3}, Row{{win32::NO_ANSWER}, 1}}) {
        testsupport::TempDir dir;
        const int rc = testsupport::run_in_child([&] {
            report_to(dir, host);
            int failed_boxes = 0;
            win32::set_message_box_hook([&](const win32::MessageBoxRequest& box) -> int {
                if (box.caption == "Fatal Error!")
                    return win32::IDYES;
                if (box.caption != "Connection Failed")
                    return win32::IDOK;
                // Ends the child at once with 4, a code no row expects, if the box isn't marked as
                // needing a person or if more boxes come than the row has answers. A retry loop
                // without end is caught this way.
                if (!box.needs_person || failed_boxes >= int(row.answers.size()))
                    std::_Exit(4);
                return row.answers[size_t(failed_boxes++)];
            });
            CrashReporter::handle_exception(win32::current_place_record(0xC0000005));
            // The count goes back to the parent as the exit code.
            return failed_boxes;
        });
        EXPECT_EQ(rc, row.boxes);
    }
}

TEST(CrashReporter, TwoThreadsEndingAtOnceMakeOneWholeReport)
{
    // Both threads wrote the report's note at once; the second then ended the process while the
    // first one's report was still on screen.
    testsupport::TempDir dir;
    const int rc = testsupport::run_in_child([&] {
        tovak::set_dump_folder(dir.file("dumps"));
        CrashReporter::set_host("");
        win32::set_message_box_hook([&](const win32::MessageBoxRequest& box) {
            // Keeps the first report open long enough for the other thread to fail meanwhile. The
            // file is written only after the pause, so a process that ended too early would leave
            // none behind.
            std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the person reads
            testsupport::write_file(dir.file("shown"), box.text);
            return win32::IDOK;
        });
        CrashReporter::install_filter();
        std::atomic<int> ready{0};
        auto fail = [&](const char* what) {
            ++ready;
            // Each thread spins until both have arrived, so that the two exceptions are thrown as
            // close together as possible.
            while (ready.load() < 2) {
            }
            throw std::runtime_error(what);
        };
        std::thread a(fail, "one"), b(fail, "two");
        a.join();
        b.join();
        return 0;
    });
    EXPECT_EQ(rc, 128 + SIGABRT);
    const std::string shown = testsupport::read_file(dir.file("shown"));
    // The note must be followed directly by the "Module: " line, so notes of both threads mixed or
    // set one after the other don't match. Either thread may come first.
    const std::regex note("\r\nUncaught C\\+\\+ exception: (one|two)\r\nModule: ");
    EXPECT_TRUE(std::regex_search(shown, note)) << shown;
}

TEST(CrashReporter, TheCommentsAndProgressWindowsAsAPersonSeesThem)
{
    // The comments window with a typed line, and the progress window after three seconds, side by
    // side in one reference picture.
    Sexy::Dialog details(CrashReporter::submit_information_window());
    for (char c : std::string("It froze on the map"))
        details.Handle([&] {
            Sexy::WindowEvent e;
            e.type = Sexy::WindowEvent::Char;
            // The cast goes through unsigned char so that a char above 127 wouldn't turn into a
            // negative number.
            e.ch = static_cast<unsigned char>(c);
            return e;
        }());
    EXPECT_EQ(details.Text(), "It froze on the map");
    Sexy::Dialog progress(CrashReporter::progress_window());
    progress.SetMessage(CrashReporter::progress_text(3));
    Sexy::MemoryImage a, b;
    details.Draw(a);
    progress.Draw(b);
    // The copy below steps through a's rows with a stride of 400, so another width must stop the
    // test before any pixel is read.
    ASSERT_EQ(a.GetWidth(), 400);
    ASSERT_EQ(b.GetHeight(), 64);
    // The comments window takes 400 by 300 pixels on the left, then come a gap of 8 and the
    // progress window, 240 by 64, from x = 408. The picture is 648 wide, and its fill stays
    // visible in the gap and below the smaller window.
    const int w = 400 + 8 + 240, h = 300;
    std::vector<uint32_t> picture(size_t(w) * h, 0xFF000000);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            picture[size_t(y) * w + x] = a.GetBits()[y * 400 + x];
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 240; ++x)
            picture[size_t(y) * w + 408 + x] = b.GetBits()[y * 240 + x];
    testsupport::expect_matches_reference(picture, w, h, "crash_windows");
}

TEST(CrashReporter, TheProgressTextCyclesEveryTenSeconds)
{
    EXPECT_EQ(CrashReporter::progress_text(0), "Please Wait");
    EXPECT_EQ(CrashReporter::progress_text(9), "Please Wait . . . . . . . . .");
    EXPECT_EQ(CrashReporter::progress_text(10), "Please Wait");
    // The number of dots is the seconds modulo ten: 12 gives two, and 10 gives none, like 0.
    EXPECT_EQ(CrashReporter::progress_text(12), "Please Wait . .");
}
