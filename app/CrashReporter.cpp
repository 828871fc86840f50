/*
 * Turns the first fatal fault or uncaught exception of the process into a dump, a text report and,
 * if a person agrees, an upload. Faults arrive through crash_filter and uncaught exceptions
 * through on_terminate; both call handle_exception, which g_reported lets run once. It copies the
 * application and host under g_lock, fills a CrashUpload, lets MapFile put names in place of
 * addresses, then asks. multipart_body and request_text render the request, which a second thread
 * sends while the reporting thread runs the progress window. g_installer hooks both handlers at
 * load and unhooks them at exit.
 */
#include "app/CrashReporter.h"

#include "app/ReadFile.h"

#include "tovak/CrashDump.h"
#include "tovak/ExceptionText.h"
#include "tovak/File.h"
#include "tovak/FilePlacement.h"
#include "tovak/Paths.h"

#include "sexy/DialogWindow.h"
#include "sexy/HttpTransfer.h"
#include "win32/Crash.h"
#include "win32/FileSystem.h"
#include "win32/MessageBox.h"
#include "win32/Process.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>

namespace tovak::popcap {

namespace {

// A C++ exception that left a thread, in the code Windows gives it.
constexpr uint32_t cpp_exception_code = 0xE06D7363;

const char* const message_text = "An unexpected error has occured!";
const char* const request_text_shown = "Please help out by providing as much information as you can about this crash.";
const char* const connection_failed_text = "Failed to connect to server.";

// Guards g_host and g_app. The flags below are atomics instead, since any failing thread may read
// them while another one reports.
std::mutex g_lock;
std::string g_host;
CrashApplication* g_app = nullptr;
// Set by the first crash and not cleared again, so later crashes in the same process get no
// report. g_reporting_thread and g_report_done tell such a late thread whether to wait, and until
// when.
std::atomic<bool> g_reported{false};
std::atomic<uint32_t> g_reporting_thread{0};
std::atomic<bool> g_report_done{false};
win32::ExceptionFilter g_previous_filter = nullptr;
std::terminate_handler g_previous_terminate = nullptr;

// The cast matters: isxdigit is undefined for negative values other than EOF, which a plain char
// above 0x7F can give.
bool is_hex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Reads exactly the given number of hex digits: "001A" gives 26. When the text is too short or a
// character is not hex it answers false and leaves out untouched. Eight digits just fill the 32
// bits.
bool read_hex(const std::string& text, size_t at, size_t digits, uint32_t& out)
{
    if (at + digits > text.size())
        return false;
    uint32_t v = 0;
    for (size_t i = 0; i < digits; ++i) {
        const char c = text[at + i];
        if (!is_hex(c))
            return false;
        v = v * 16 +
            static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10));
    }
    out = v;
    return true;
}

// The attribute lets the compiler check the arguments against the pattern, as it does for printf.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...)
{
    // A result longer than 1023 characters is cut. Symbol names, which have no such bound, are
    // therefore joined with + by the callers.
    char buffer[1024];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

// The first "*.map" file of the current folder.
std::string find_map_file()
{
    win32::FolderSearch search;
    win32::FindData found;
    if (!search.open("*.map"))
        return {};
    // A folder whose name ends in ".map" is passed over. The name found is relative, so it must be
    // opened while the current folder is the same.
    while (search.next(found))
        if (!found.attributes.folder)
            return found.name;
    return {};
}

// Fits handle_exception to the plain function the filter slot takes. The answer is dropped: a
// fault that comes after the first report simply returns to the caller.
void crash_filter(const win32::ExceptionRecord& record) { CrashReporter::handle_exception(record); }

// Gives an uncaught exception the same report as a fault, with the exception's text as the note.
// The handler may also run with no current exception, for instance after a direct std::terminate;
// the note then says "unknown".
[[noreturn]] void on_terminate()
{
    const std::string what = std::current_exception() ? current_exception_text() : "unknown";
    const std::string note = "Uncaught C++ exception: " + what + "\r\n";
    // False means a report was already begun. If this very thread began it, the failure happened
    // inside the reporting, and waiting for g_report_done would never end, so it goes straight to
    // abort.
    if (!CrashReporter::handle_exception(win32::current_place_record(cpp_exception_code), note) &&
        g_reporting_thread.load() != win32::current_thread_id()) {
        // Another thread's report is on screen: ending the process now would take it away.
        while (!g_report_done.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A terminate handler must not return.
    std::abort();
}

} // namespace

// Fills both tables in one pass over the text, keyed by section and offset so that resolve can
// search them in address order. current_file carries the source name from a "Line numbers" heading
// to the rows below it. When two entries share an address, the later one wins.
void MapFile::parse(const std::string& text)
{
    std::string current_file;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        // Only the first 4096 characters of a line are looked at; begin still moves past the whole
        // line, so the rest is not taken for a new one.
        std::string line = text.substr(begin, std::min<size_t>(end - begin, 4096));
        begin = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        uint32_t section = 0, offset = 0;
        // A symbol row has a blank, four hex digits, a colon and eight hex digits, then the name
        // from column 21 up to the next blank. The size test comes first because columns 5 and 20
        // are indexed directly.
        if (line.size() > 22 && line[5] == ':' && read_hex(line, 1, 4, section) && read_hex(line, 6, 8, offset)) {
            if (line[20] == ' ') {
                const size_t blank = line.find(' ', 21);
                if (blank != std::string::npos && blank > 21)
                    symbols_[{section, offset}] = line.substr(21, blank - 21);
            }
            // A row of this shape is finished here even when no name was stored, so it cannot be
            // read as line records below.
            continue;
        }
        if (line.compare(0, 12, "Line numbers") == 0) {
            const size_t open = line.find('(');
            const size_t close = line.rfind(')');
            // Takes the text between the first "(" and the last ")", or up to the end of the line
            // when no ")" follows. A heading without "(" empties the name, which turns off the
            // rows under it.
            current_file =
                open == std::string::npos
                    ? std::string()
                    : line.substr(open + 1,
                                  (close == std::string::npos || close < open ? line.size() : close) - open - 1);
            continue;
        }
        // Four cells of 20 characters: the line number in columns 0 to 5, the section in 7 to 10
        // and the offset in 12 to 19.
        if (!current_file.empty() && line.size() == 80) {
            for (size_t c = 0; c < 80; c += 20) {
                const std::string number = line.substr(c, 6);
                char* stop = nullptr;
                const long n = std::strtol(number.c_str(), &stop, 10);
                // No digits were read, so the cell holds no record.
                if (stop == number.c_str())
                    continue;
                if (read_hex(line, c + 7, 4, section) && read_hex(line, c + 12, 8, offset))
                    lines_[{section, offset}] = Line{current_file, static_cast<int>(n)};
            }
        }
    }
}

// Copies the report character by character and tries for an address at each position, so one is
// found wherever it stands in a line. An address with no symbol at or below it in its section is
// copied unchanged.
std::string MapFile::resolve(const std::string& report) const
{
    std::string out;
    size_t i = 0;
    while (i < report.size()) {
        uint32_t section = 0, offset = 0;
        if (i + 13 <= report.size() && report[i + 4] == ':' && read_hex(report, i, 4, section) &&
            read_hex(report, i + 5, 8, offset)) {
            // upper_bound gives the first symbol past the address, and one step back gives the
            // last at or before it. With a symbol foo at 0001:00001000, the address 0001:00001010
            // becomes "foo+0x10". Without the section test, an address before its section's first
            // symbol would take a name from the section before.
            auto symbol = symbols_.upper_bound({section, offset});
            if (symbol != symbols_.begin() && (--symbol)->first.first == section) {
                // A compiler-decorated name in readable form; any other name stays as it is.
                std::string text =
                    symbol->second.compare(0, 2, "_Z") == 0 ? win32::demangle(symbol->second.c_str()) : symbol->second;
                if (offset != symbol->first.second)
                    text += format("+0x%X", offset - symbol->first.second);
                // The same search in the line table. It is independent of the symbol's, so the
                // distance shown here counts from the line record and may differ from the one
                // above.
                auto line = lines_.upper_bound({section, offset});
                if (line != lines_.begin() && (--line)->first.first == section)
                    text += format("\r\n    %s line %d +0x%X", line->second.file.c_str(), line->second.number,
                                   offset - line->first.second);
                out += text;
                i += 13;
                continue;
            }
        }
        out += report[i++];
    }
    return out;
}

void CrashReporter::install_filter()
{
    // Installing again (the start-up does, after every static initialiser ran) keeps the first previous.
    const win32::ExceptionFilter previous = win32::set_unhandled_exception_filter(&crash_filter);
    // Saving our own filter as the previous one would make restore_filter put it back instead of
    // removing it.
    if (previous != &crash_filter)
        g_previous_filter = previous;
    const std::terminate_handler previous_terminate = std::set_terminate(&on_terminate);
    if (previous_terminate != &on_terminate)
        g_previous_terminate = previous_terminate;
}

void CrashReporter::restore_filter()
{
    win32::set_unhandled_exception_filter(g_previous_filter);
    std::set_terminate(g_previous_terminate);
}

// The pointer is kept, not owned. handle_exception goes on using it after releasing the lock, so
// the application must outlive any report under way and be replaced by null before it is
// destroyed.
void CrashReporter::set_application(CrashApplication* app)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_app = app;
}

void CrashReporter::set_host(const std::string& host)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_host = host;
}

std::string CrashReporter::host()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_host;
}

std::string CrashReporter::exception_line(const win32::ExceptionRecord& record)
{
    char line[256];
    win32::format_exception_line(record, line, sizeof line);
    return line;
}

// "game(_Z3foov+0x1a)" becomes "game(foo()+0x1a)": only the part between "(" and the first "+" or
// ")" is replaced. A frame of another shape comes back unchanged.
std::string CrashReporter::undecorated_frame(const std::string& frame)
{
    // "module(symbol+0x1a) [0x...]": a compiler-decorated symbol becomes its readable form.
    const size_t open = frame.find('(');
    if (open == std::string::npos || frame.compare(open + 1, 2, "_Z") != 0)
        return frame;
    const size_t end = frame.find_first_of("+)", open + 1);
    if (end == std::string::npos)
        return frame;
    const std::string symbol = frame.substr(open + 1, end - open - 1);
    return frame.substr(0, open + 1) + win32::demangle(symbol.c_str()) + frame.substr(end);
}

// The order of the parts is fixed here, and the addresses are still numeric; handle_exception
// resolves them afterwards. error_title is set on the way and keeps its numeric form.
std::string CrashReporter::compose_report(const win32::ExceptionRecord& record, std::string& error_title,
                                          const std::string& note)
{
    std::string report = exception_line(record);
    report += note;
    // The module that holds the address and the offset in it (section 1: the loaded image).
    std::string module;
    uint64_t base = 0;
    uint32_t section = 0, offset = 0;
    // With the module loaded at 0x400000, a fault at 0x401234 is written as 0001:00001234, the
    // form MapFile::resolve looks for. When no module holds the address, section and offset both
    // stay 0.
    if (win32::address_module(record.address, module, base)) {
        section = 1;
        offset = static_cast<uint32_t>(record.address - base);
        const size_t slash = module.find_last_of("/\\");
        module = slash == std::string::npos ? module : module.substr(slash + 1);
    } else {
        module.clear();
    }
    report += "Module: " + module + "\r\n";
    report += format("Logical Address: %04X:%08X\r\n", section, offset);
    report += "\r\n";
    error_title = format("Exception at %04X:%08X", section, offset);
    // The stack, symbolised through the symbol table.
    for (const std::string& frame : win32::backtrace_lines(record))
        report += undecorated_frame(frame) + "\r\n";
    report += "\r\n";
    // The registers a fault signal gave (an uncaught exception has none), then the system line.
    if (record.has_registers) {
        using ull = unsigned long long;
        report += format("RAX:%016llX RBX:%016llX RCX:%016llX RDX:%016llX RSI:%016llX RDI:%016llX\r\n", ull(record.rax),
                         ull(record.rbx), ull(record.rcx), ull(record.rdx), ull(record.rsi), ull(record.rdi));
        report += format("RIP:%016llX RSP:%016llX  RBP:%016llX\r\n", ull(record.rip), ull(record.rsp), ull(record.rbp));
        report += format("Flags:%08llX\r\n", ull(record.flags));
        report += "\r\n";
    }
    report += system_version_line();
    return report;
}

std::string CrashReporter::system_version_line()
{
    win32::OsVersion os;
    if (!win32::os_version(os))
        return "System Ver: unknown\r\n";
    return format("System Ver: %s %d.%d %s Build %d\r\n", os.name.c_str(), os.major, os.minor, os.release.c_str(),
                  os.build);
}

// handle_exception goes on only when button 0 was pressed, so "Continue" must remain first in the
// list.
Sexy::DialogSpec CrashReporter::submit_information_window()
{
    Sexy::DialogSpec spec;
    spec.title = "Error Details";
    spec.x = spec.y = 80;
    spec.width = 400;
    spec.height = 300;
    spec.message = request_text_shown;
    spec.message_rect = Sexy::Rect(8, 8, 384, 84);
    spec.text_box = true;
    spec.text_rect = Sexy::Rect(8, 92, 384, 168);
    spec.text_font = {"Tahoma", 8, false};
    spec.text_limit = 8191;
    spec.buttons = {{"Continue", Sexy::Rect(8, 268, 188, 24)}, {"Abort", Sexy::Rect(204, 268, 188, 24)}};
    return spec;
}

Sexy::DialogSpec CrashReporter::progress_window()
{
    Sexy::DialogSpec spec;
    spec.title = "Submitting Report";
    spec.x = spec.y = 64;
    spec.width = 240;
    spec.height = 64;
    spec.message = progress_text(0);
    spec.message_rect = Sexy::Rect(24, 10, 224, 24);
    spec.message_font = {"Tahoma", 10, true};
    spec.buttons = {{"Abort", Sexy::Rect(72, 36, 96, 22), {"Tahoma", 8, false}}};
    return spec;
}

// The dots start over every ten seconds: 3 and 13 both give three, 10 gives none.
std::string CrashReporter::progress_text(int seconds)
{
    std::string text = "Please Wait";
    for (int i = 0; i < seconds % 10; ++i)
        text += " .";
    return text;
}

// Each part opens with "--" and the boundary, and a blank line parts its headers from its content;
// the last boundary also ends in "--". The extra fields come first, in the map's name order. File
// bytes may contain zeros, so they are appended by range and not as C strings.
std::string CrashReporter::multipart_body(const CrashUpload& u)
{
    const std::string open = std::string("--") + boundary;
    std::string body;
    for (const auto& [name, value] : u.extra_fields)
        body += open + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n" + "\r\n" + value + "\r\n";
    auto field = [&](const char* name, const std::string& value) {
        body += open + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n" + "\r\n" + value + "\r\n";
    };
    field("prod", u.product);
    field("version", u.version);
    field("usertext", u.comments);
    field("errortitle", u.error_title);
    field("errortext", u.error_text);
    const char* const content_type = "Content-Type: application/octet-stream\r\n";
    if (u.demo) {
        body += open + "\r\nContent-Disposition: form-data; name=\"demofile\"; filename=\"error.dmo\"\r\n" +
                content_type + "\r\n";
        body.append(u.demo->begin(), u.demo->end());
        body += "\r\n";
    }
    // The path alone decides whether the part exists; with a path but no bytes, an empty part is
    // sent.
    if (!u.dump_path.empty()) {
        body += open + "\r\nContent-Disposition: form-data; name=\"dumpfile\"; filename=\"" + u.dump_path + "\"\r\n" +
                content_type + "\r\n";
        if (u.dump)
            body.append(u.dump->begin(), u.dump->end());
        body += "\r\n";
    }
    body += open + "--\r\n";
    return body;
}

// Content-Length counts the body's bytes, so the body must be complete before it is passed in.
std::string CrashReporter::request_text(const std::string& host, const std::string& body)
{
    return std::string("POST /dumps/dump.php HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=") + boundary +
           "\r\nUser-Agent: Mozilla/4.0 (compatible; popcap)\r\n" + "Host: " + host + "\r\n" +
           "Content-Length: " + std::to_string(body.size()) + "\r\n" + "Connection: close\r\n" + "\r\n" + body;
}

// True means that this call made the report, whether or not it was sent: declining, aborting and a
// failed upload all answer true.
bool CrashReporter::handle_exception(const win32::ExceptionRecord& record, const std::string& note)
{
    // The exchange is atomic, so when two threads crash at once exactly one gets past this line.
    if (g_reported.exchange(true))
        return false;
    g_reporting_thread.store(win32::current_thread_id());
    // Sets g_report_done on every way out of the function, early returns included. A thread
    // waiting in on_terminate would otherwise never be released.
    struct Done {
        ~Done() { g_report_done.store(true); }
    } done;
    CrashApplication* app = nullptr;
    std::string host;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        app = g_app;
        host = g_host;
    }
    if (app)
        app->on_fatal_exception();
    // Done before the text, the map and the windows, so that trouble in one of those steps does
    // not cost the dump.
    write_minidump(&record);

    CrashUpload upload;
    upload.error_text = compose_report(record, upload.error_title, note);
    if (app) {
        const std::string info = app->information();
        if (!info.empty())
            upload.error_text += "\r\n" + info;
        // The application gets the text at this point, before the map file's names are put in.
        app->copy_to_clipboard(upload.error_text);
    }
    const std::string map_file = find_map_file();
    std::string map_text;
    std::vector<uint8_t> map_bytes;
    if (!map_file.empty() && read_whole_file(map_file, map_bytes)) {
        MapFile map;
        map.parse(std::string(map_bytes.begin(), map_bytes.end()));
        upload.error_text = map.resolve(upload.error_text);
    }
    std::string demo_file;
    if (app)
        demo_file = app->close_demo_recording();
    const std::string dump = minidump_path();
    const bool dump_exists = !dump.empty() && file_exists(dump);

    // The error window. Only a person's answer sends anything: when no box can be shown the
    // report stays on disk (the dump) and nothing is uploaded.
    const bool can_send = !host.empty() && app;
    const std::string shown = std::string(message_text) + "\r\n\r\n" + upload.error_text;
    const int choice =
        can_send ? win32::ask_person(nullptr, shown, "Fatal Error!", win32::MB_YESNO | win32::MB_ICONERROR,
                                     {"Send Report", "Close Now"})
                 : win32::ask_person(nullptr, shown, "Fatal Error!", win32::MB_OK | win32::MB_ICONERROR, {"Close Now"});
    // Past this line app is not null and host is not empty, which the rest of the function relies
    // on.
    if (!can_send || choice != win32::IDYES)
        return true;
    // The submit-information window where a person can see one (the comments are typed there),
    // else the question alone (the application gives the comments).
    Sexy::Dialog details(submit_information_window());
    Sexy::DialogWindow window;
    if (window.Open(details)) {
        while (!details.Done()) {
            window.Step(details);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        window.Close();
        if (details.Pressed() != 0)
            return true;
        upload.comments = details.Text();
    } else {
        if (win32::ask_person(nullptr, request_text_shown, "Error Details", win32::MB_OKCANCEL,
                              {"Continue", "Abort"}) != win32::IDOK)
            return true;
        // The same limit as the text box in submit_information_window, so both ways yield comments
        // of at most 8191 characters.
        upload.comments = app->comments().substr(0, 8191);
    }
    upload.extra_fields = app->extra_fields();
    upload.product = app->product_name();
    upload.version = app->version();
    for (;;) {
        // Every try rebuilds the whole request (the files are read again).
        CrashUpload attempt = upload;
        if (!demo_file.empty()) {
            attempt.demo.emplace();
            read_whole_file(demo_file, *attempt.demo);
        }
        if (dump_exists) {
            attempt.dump_path = dump;
            attempt.dump.emplace();
            read_whole_file(dump, *attempt.dump);
        }
        const std::string request = request_text(host, multipart_body(attempt));
        Sexy::HttpReply reply;
        std::atomic<bool> stop{false}, sent{false};
        // The thread works on this pass's locals by reference, so it must be joined before they go
        // out of scope. reply is not atomic and is read only after the join.
        std::thread sender([&] {
            reply = Sexy::HttpTransfer::SendRequest(host, request, 3000, 10000, 16 * 1024, &stop);
            sent = true;
        });
        // The progress window, where one can be shown: its "Abort" stops the transfer.
        Sexy::Dialog progress(progress_window());
        if (window.Open(progress)) {
            const auto begin = std::chrono::steady_clock::now();
            while (!sent.load()) {
                const auto seconds =
                    std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - begin);
                progress.SetMessage(progress_text(static_cast<int>(seconds.count())));
                window.Step(progress);
                // Abort only raises the flag. The loop keeps drawing until the sender has
                // returned, because the join below has to wait for it anyway.
                if (progress.Done())
                    stop = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            window.Close();
        }
        // When no progress window could be opened, this is where the whole transfer is waited for.
        sender.join();
        // A transfer the person stopped counts as finished, so it does not lead to the retry
        // question.
        if (reply.ok || stop.load())
            return true;
        // Tried again only when a person asks for it.
        if (win32::ask_person(nullptr, connection_failed_text, "Connection Failed", win32::MB_RETRYCANCEL) !=
            win32::IDRETRY)
            return true;
    }
}

namespace {
// Installed at load time, before the program's entry runs; the dump filter it replaces is called by
// handle_exception through the dump writer.
struct FilterInstaller {
    FilterInstaller() { CrashReporter::install_filter(); }
    ~FilterInstaller() { CrashReporter::restore_filter(); }
};
// Defined after the reporter's state in this file, so it is destroyed before that state: the
// handlers are unhooked while g_host and g_lock still exist.
const FilterInstaller g_installer;
} // namespace

} // namespace tovak::popcap
