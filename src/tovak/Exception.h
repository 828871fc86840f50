#pragma once
// The program's exception family and the report every raise site makes before it throws.
#include "tovak/ErrorInfo.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

namespace tovak {

// The raise site: source file, line (0 unknown) and qualified function name; any may be empty.
struct SourceLocation {
    const char* file = nullptr;
    int32_t line = 0;
    const char* function = nullptr;
};

// "file(line) : function : " with the parts that are present.
std::string location_text(const SourceLocation& where);

class Exception : public std::exception {
public:
    static constexpr size_t message_size = 2048;

    Exception() noexcept;
    explicit Exception(const char* text) noexcept;
    explicit Exception(const std::string& text) noexcept;
    explicit Exception(const ErrorInfo& info) noexcept;
    Exception(const Exception& other) noexcept;
    Exception& operator=(const Exception& other) noexcept;
    ~Exception() override = default;

    // The message; an empty one is first filled by describe_default.
    const char* what() const noexcept override;
    // The class name as the saved data and the logs spell it ("class tovak::Exception").
    virtual const char* class_name() const noexcept { return "class tovak::Exception"; }

protected:
    // Fills an empty message; the base writes the class name.
    virtual void describe_default(char* buf, size_t size) const noexcept;
    void set_message(const char* text) noexcept;

private:
    mutable char message_[message_size];
};

// A factory looked up by a name nobody registered.
class FactoryExc : public Exception {
public:
    explicit FactoryExc(const std::string& class_name);
    const char* class_name() const noexcept override { return "class tovak::FactoryExc"; }
    const std::string& factory_name() const { return name_; }

protected:
    void describe_default(char* buf, size_t size) const noexcept override;

private:
    std::string name_;
};

namespace io {

// A failed stream operation; "i/o error" when built from an empty text.
class Failure : public Exception {
public:
    explicit Failure(const char* text = nullptr) noexcept;
    explicit Failure(const std::string& text) noexcept : Failure(text.c_str()) {}
    explicit Failure(const ErrorInfo& info) noexcept : Exception(info) {}
    const char* class_name() const noexcept override { return "class tovak::io::Failure"; }
};

// A stored block newer than this program can read.
class IOVersionException : public Exception {
public:
    explicit IOVersionException(const std::string& text) noexcept : Exception(text) {}
    const char* class_name() const noexcept override { return "class tovak::io::IOVersionException"; }
};

} // namespace io

// Writes the report of a raised exception on the "exception" channel; true means the raise site
// must break into the debugger before it throws. An abort decision ends the process.
bool report_exception(const SourceLocation& where, const Exception& e);
// The same for a standard exception (the standard logic, domain and runtime errors).
bool report_exception(const SourceLocation& where, const std::exception& e, const char* class_name);
bool report_unknown_exception(const SourceLocation& where);

// Throws an Exception with the text, without a report (for states the code does not support).
[[noreturn]] void throw_exception(const char* text);

// The failed-assertion dialog: 0 debug, 1 continue, 2 abort. Off unless switched on.
int show_assertion_message(const SourceLocation& where, const char* text);
void set_assertion_dialog_enabled(bool on);
bool assertion_dialog_enabled();

void debug_break();

// The reported raise: report, break when asked, throw.
template <class E>
[[noreturn]] void raise(const SourceLocation& where, const E& e)
{
    if (report_exception(where, e))
        debug_break();
    throw e;
}

} // namespace tovak

#define TOVAK_HERE(function) (::tovak::SourceLocation{__FILE__, __LINE__, (function)})
// Raises `exc` through the reported raise with the given function text.
#define TOVAK_RAISE(function, exc) ::tovak::raise(TOVAK_HERE(function), (exc))
