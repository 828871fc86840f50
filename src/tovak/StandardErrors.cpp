/*
 * Builds the requested exception, hands it to report_exception with its class name, and throws it
 * afterwards; a true answer from the report breaks into the debugger first.
 */
#include "tovak/StandardErrors.h"

#include <stdexcept>

namespace tovak {

namespace {
// Because E is the concrete class, the throw keeps that type and handlers for it or its bases
// match.
template <class E>
[[noreturn]] void report_and_throw(const SourceLocation& where, const std::string& message, const char* class_name)
{
    E e(message);
    if (report_exception(where, e, class_name))
        debug_break();
    throw e;
}
} // namespace

void throw_logic_error(const SourceLocation& where, const std::string& message)
{
    report_and_throw<std::logic_error>(where, message, "class std::logic_error");
}

void throw_domain_error(const SourceLocation& where, const std::string& message)
{
    report_and_throw<std::domain_error>(where, message, "class std::domain_error");
}

void throw_runtime_error(const SourceLocation& where, const std::string& message)
{
    report_and_throw<std::runtime_error>(where, message, "class std::runtime_error");
}

} // namespace tovak
