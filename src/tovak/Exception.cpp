/*
 * Keeps exception messages in a fixed array inside the object, so storing one needs no heap, and
 * reports raised errors and failed assertions. A report may first ask the user through the dialog,
 * then writes the log entry, and only then turns the answer into break, continue or abort. The
 * dialog is guarded against failures raised while it is already showing.
 */
#include "tovak/Exception.h"

#include "tovak/LogChannel.h"
#include "tovak/ReportError.h"

#include "win32/Process.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace tovak {

namespace {

void copy_text(char* buf, const char* text, size_t len) noexcept
{
    size_t n = len < Exception::message_size - 1 ? len : Exception::message_size - 1;
    if (n)
        std::memcpy(buf, text, n);
    buf[n] = '\0';
}

// Keeps the qualified name of a compiler-supplied function signature ("void a::b(int)" -> "a::b").
std::string function_name(const char* f)
{
    std::string s = f;
    size_t paren = s.find('(');
    if (paren == std::string::npos)
        return s;
    s.erase(paren);
    // Read backwards, so a closing bracket opens a level and spaces inside template arguments are
    // passed over: "int a::b<c d>(int)" gives "a::b<c d>".
    int depth = 0;
    for (size_t i = s.size(); i-- > 0;) {
        char c = s[i];
        if (c == '>')
            ++depth;
        else if (c == '<')
            --depth;
        else if (c == ' ' && depth == 0)
            return s.substr(i + 1);
    }
    return s;
}

std::atomic<bool> g_assertion_dialog{false};
// -1 when no dialog is up, 0 while one is; changed only under assertion_lock().
int g_assertion_nesting = -1;

// Recursive, because the thread showing the dialog can fail another assertion and come back here;
// a plain mutex would not allow that. Other threads wait for the answer.
std::recursive_mutex& assertion_lock()
{
    static std::recursive_mutex m;
    return m;
}

// Answers whether to break into the debugger: 0 gives true, 1 gives false, and any other decision
// ends the process without returning.
bool map_decision(int decision)
{
    if (decision == 0)
        return true;
    if (decision == 1)
        return false;
    std::abort();
}

} // namespace

std::string location_text(const SourceLocation& where)
{
    std::string s;
    if (where.file && *where.file) {
        s += where.file;
        s += "(";
        s += std::to_string(where.line);
        s += ") : ";
    }
    if (where.function && *where.function) {
        s += function_name(where.function);
        s += " : ";
    }
    return s;
}

Exception::Exception() noexcept { message_[0] = '\0'; }

Exception::Exception(const char* text) noexcept
{
    message_[0] = '\0';
    if (text)
        copy_text(message_, text, std::strlen(text));
}

Exception::Exception(const std::string& text) noexcept { copy_text(message_, text.data(), text.size()); }

Exception::Exception(const ErrorInfo& info) noexcept
{
    message_[0] = '\0';
    info.describe(message_, message_size);
}

Exception::Exception(const Exception& other) noexcept : std::exception(other)
{
    // The raw text is copied and not what(), so an empty message stays empty until it is asked
    // for.
    std::memcpy(message_, other.message_, message_size);
}

Exception& Exception::operator=(const Exception& other) noexcept
{
    std::memcpy(message_, other.message_, message_size);
    return *this;
}

const char* Exception::what() const noexcept
{
    // The default is filled on demand because a base constructor's virtual calls would not reach
    // the derived class; FactoryExc, for one, needs its own override and name_.
    if (message_[0] == '\0')
        describe_default(message_, message_size);
    return message_;
}

void Exception::describe_default(char* buf, size_t size) const noexcept
{
    const char* name = class_name();
    append_bounded(buf, size, 0, name, std::strlen(name));
}

void Exception::set_message(const char* text) noexcept
{
    message_[0] = '\0';
    if (text)
        copy_text(message_, text, std::strlen(text));
}

FactoryExc::FactoryExc(const std::string& class_name) : name_(class_name) {}

void FactoryExc::describe_default(char* buf, size_t size) const noexcept
{
    std::snprintf(buf, size, "Factory<%s> not found", name_.c_str());
}

namespace io {
Failure::Failure(const char* text) noexcept : Exception((text && *text) ? text : "i/o error") {}
} // namespace io

namespace {
bool report(const SourceLocation& where, const char* class_name, const char* what)
{
    // With the dialog off this stays 1: log the error and let the caller throw.
    int decision = 1;
    if (g_assertion_dialog.load())
        decision = show_assertion_message(where, what);
    if (auto s = logs::exception().stream())
        s << class_name << "\n    " << location_text(where) << "\n    " << what << std::endl;
    // Last, since an abort decision never returns and the log entry must be written by then.
    return map_decision(decision);
}
} // namespace

bool report_exception(const SourceLocation& where, const Exception& e)
{
    return report(where, e.class_name(), e.what());
}

bool report_exception(const SourceLocation& where, const std::exception& e, const char* class_name)
{
    return report(where, class_name, e.what());
}

bool report_unknown_exception(const SourceLocation& where)
{
    int decision = 1;
    if (g_assertion_dialog.load())
        decision = show_assertion_message(where, "Unknown Exception");
    if (auto s = logs::exception().stream())
        s << "Unknown Exception: "
          << "    " << location_text(where) << "..." << std::endl;
    return map_decision(decision);
}

void throw_exception(const char* text) { throw Exception(text); }

void set_assertion_dialog_enabled(bool on) { g_assertion_dialog.store(on); }
bool assertion_dialog_enabled() { return g_assertion_dialog.load(); }

void debug_break() { win32::debug_break(); }

int show_assertion_message(const SourceLocation& where, const char* text)
{
    std::lock_guard<std::recursive_mutex> lock(assertion_lock());
    // The first call raises the count from -1 to 0 and shows the dialog. A call made from within
    // it reaches 1, puts the count back and answers 1, continue, so dialogs never stack up.
    if (++g_assertion_nesting > 0) {
        --g_assertion_nesting;
        if (auto s = logs::assertion().stream())
            s << "Nested failed assertion: \n"
              << "    " << location_text(where) << (text ? text : "") << std::endl;
        return 1;
    }
    int answer = 2;
    try {
        std::string body;
        if (where.file && *where.file)
            body += std::string("File:     ") + where.file + "\n";
        if (where.line != 0)
            body += "Line:     " + std::to_string(where.line) + "\n";
        if (where.function)
            body += std::string("Function: ") + function_name(where.function) + "\n";
        body += "\nPress 'Abort'  to stop program execution\nPress 'Retry'  to debug program\n"
                "Press 'Ignore' to continue program execution\n";
        int r = report_error(text, "Assertion failed!", report_retry | report_ignore | report_cancel, nullptr,
                             body.c_str());
        answer = r == report_answer_ignore ? 1 : r == report_answer_retry ? 0 : 2;
    } catch (...) {
        if (auto s = logs::assertion().stream())
            s << "\n    " << location_text(where) << "    Unexpected exception within t::show_assertion_message()"
              << std::endl;
        answer = 2;
    }
    // The handler above lets control reach this line after an exception; a skipped decrement would
    // make later assertions count as nested.
    --g_assertion_nesting;
    return answer;
}

} // namespace tovak
