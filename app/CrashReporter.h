#pragma once
// The crash reporter: every exception no other handler takes (a fatal signal in any thread, or a
// C++ exception that leaves a thread) becomes a report. It writes the crash dump, composes a text
// report (exception, module and logical address, the symbolised stack), resolves addresses against
// a ".map" file in the current folder, shows the "Fatal Error!" window and, when the player asks,
// uploads the report, the comments, the dump and the demo recording to the report server. The
// server's host is a setting; while it is empty only "Close Now" is offered. Nothing is sent
// without a person's answer: with no box or window to show (headless), the report stays on disk.
#include "sexy/Dialog.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace win32 {
struct ExceptionRecord;
}

namespace tovak::popcap {

// What the reporter asks of the application, when one exists.
class CrashApplication {
public:
    virtual ~CrashApplication() = default;
    virtual void on_fatal_exception() {}
    virtual std::string information() { return {}; } // product, version, running time, display mode
    virtual void copy_to_clipboard(const std::string&) {}
    // Closes and saves a running demo recording; its file name, empty when none was recorded.
    virtual std::string close_demo_recording() { return {}; }
    // What the player wrote in the details window.
    virtual std::string comments() { return {}; }
    virtual std::map<std::string, std::string> extra_fields() { return {}; }
    virtual std::string product_name() = 0;
    virtual std::string version() = 0;
};

// The symbols and line records of a linker's ".map" file.
class MapFile {
public:
    void parse(const std::string& text);
    // Every "SSSS:OOOOOOOO" of the report with a symbol in its section becomes the symbol, "+0x" and
    // the distance, and the source line when line records exist.
    std::string resolve(const std::string& report) const;
    size_t symbol_count() const { return symbols_.size(); }

private:
    struct Line {
        std::string file;
        int number = 0;
    };
    std::map<std::pair<uint32_t, uint32_t>, std::string> symbols_;
    std::map<std::pair<uint32_t, uint32_t>, Line> lines_;
};

struct CrashUpload {
    std::map<std::string, std::string> extra_fields;
    std::string product, version, comments, error_title, error_text;
    std::optional<std::vector<uint8_t>> demo; // "error.dmo"
    std::string dump_path;                    // empty: no dump part
    std::optional<std::vector<uint8_t>> dump;
};

class CrashReporter {
public:
    static constexpr const char* boundary = "---------------------------7d3e1f30eec";

    // Installs the reporter as the unhandled-exception filter and the terminate handler.
    static void install_filter();
    static void restore_filter();

    static void set_application(CrashApplication* app);
    // The report server's host ("name[:port]"); empty sends nothing.
    static void set_host(const std::string& host);
    static std::string host();

    // "Exception: <name> (code 0x..) at address .. in thread ..\r\n" or the unknown-code form.
    static std::string exception_line(const win32::ExceptionRecord& record);
    // A backtrace line with its compiler-decorated symbol in readable form.
    static std::string undecorated_frame(const std::string& frame);
    // "System Ver: <name> <major>.<minor> <release> Build <n>\r\n", in place of the Windows line.
    static std::string system_version_line();
    // The report text and its error title, without the windows; the note follows the first line.
    static std::string compose_report(const win32::ExceptionRecord& record, std::string& error_title,
                                      const std::string& note = {});
    // Writes the dump, composes the report and runs the windows; at most once per process. False
    // when a report was made already (or is being made on another thread).
    static bool handle_exception(const win32::ExceptionRecord& record, const std::string& note = {});

    // The windows the reporter shows where a person can see them: the comments box with
    // "Continue" and "Abort", and the upload's progress with "Abort".
    static Sexy::DialogSpec submit_information_window();
    static Sexy::DialogSpec progress_window();
    // "Please Wait", then " ." for every second of the upload, modulo 10.
    static std::string progress_text(int seconds);

    static std::string multipart_body(const CrashUpload& upload);
    static std::string request_text(const std::string& host, const std::string& body);
};

} // namespace tovak::popcap
