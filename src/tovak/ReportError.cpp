/*
 * Shows a modal error box whose text joins the caller's message, the tail of the log file and a
 * closing text. The type bits choose the buttons, and the pressed button is translated back into a
 * report answer. An exception raised on the way is logged instead of passed on, and the caller
 * then gets the cancel answer.
 */
#include "tovak/ReportError.h"

#include "tovak/LogChannel.h"

#include "win32/MessageBox.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace tovak {

std::string recent_log_entries()
{
    LogStream* stream = logs::info().log_stream();
    if (!stream || stream->buffer()->file_name().empty())
        return {};
    std::string text = "Recent log entries (\"" + stream->buffer()->file_name() + "\"):\n";

    constexpr int ring_size = 10;
    constexpr std::streamsize line_size = 258;
    std::string ring[ring_size];
    int next = 0;
    std::ifstream in(stream->buffer()->opened_path(), std::ios::binary);
    if (in) {
        char line[line_size + 1];
        for (;;) {
            in.getline(line, line_size + 1);
            std::string& slot = ring[next++ % ring_size];
            slot.assign(line, static_cast<size_t>(in.gcount() > 0 ? std::strlen(line) : 0));
            // The binary mode can leave the carriage return of a CRLF line end in the text.
            if (!slot.empty() && slot.back() == '\r')
                slot.pop_back();
            if (in.fail())
                break; // the end, or a line longer than a slot
        }
    }
    // Slot next % ring_size is the oldest once the ring has wrapped, so starting there gives file
    // order. Unused slots and blank lines are skipped.
    for (int i = 0; i < ring_size; ++i) {
        const std::string& l = ring[(next + i) % ring_size];
        if (!l.empty())
            text += l + "\n";
    }
    text += "\n";
    return text;
}

int report_error(const char* message, const char* title, uint32_t type, void* owner, const char* closing)
{
    try {
        std::string text;
        if (message) {
            text += message;
            text += "\n\n";
        }
        text += recent_log_entries();
        if (closing)
            text += closing;

        if (!(type & (report_retry | report_ignore)))
            type &= ~report_cancel;
        uint32_t flags = win32::MB_ICONERROR | win32::MB_TOPMOST | win32::MB_SETFOREGROUND;
        // The bits are compared as a whole: 3 is cancel with retry, 7 is all three, and other
        // combinations get the single OK button.
        if (type == 3)
            flags |= win32::MB_RETRYCANCEL;
        else if (type == 7)
            flags |= win32::MB_ABORTRETRYIGNORE | win32::MB_DEFBUTTON2;
        else
            flags |= win32::MB_OK;

        switch (win32::message_box(owner, text, title ? title : "", flags)) {
        case win32::IDCANCEL:
        case win32::IDABORT: return report_answer_cancel;
        case win32::IDRETRY: return report_answer_retry;
        case win32::IDIGNORE: return report_answer_ignore;
        default: return report_answer_ok;
        }
    } catch (const std::exception& e) {
        if (auto s = logs::error().stream())
            s << "t::report_error() failed with std::exception: " << e.what() << std::endl;
    } catch (...) {
        if (auto s = logs::error().stream())
            s << "t::report_error() failed" << std::endl;
    }
    // Reached only after one of the handlers above has run.
    return report_answer_cancel;
}

bool answer_to_action(int answer)
{
    if (answer == 0)
        return true;
    if (answer == 1)
        return false;
    std::abort();
}

} // namespace tovak
