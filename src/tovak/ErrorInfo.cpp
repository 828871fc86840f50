/*
 * Writes a chain of error causes into a caller's fixed buffer, cutting text that does not fit. The
 * derived descriptions put their own text first and then call describe_after, which adds the
 * cause's description and last the context in brackets.
 */
#include "tovak/ErrorInfo.h"

#include "win32/Errors.h"

#include <cstring>

namespace tovak {

size_t append_bounded(char* buf, size_t size, size_t used, const char* text, size_t len)
{
    if (!buf || size == 0 || used >= size)
        return used;
    // One place is kept for the terminator: with size 8, used 5 and 4 characters to add, 2 are
    // copied and 7 is returned.
    size_t room = size - 1 - used;
    size_t n = len < room ? len : room;
    std::memcpy(buf + used, text, n);
    buf[used + n] = '\0';
    return used + n;
}

size_t append_bounded(char* buf, size_t size, size_t used, const std::string& text)
{
    return append_bounded(buf, size, used, text.data(), text.size());
}

size_t ErrorInfo::describe(char* buf, size_t size) const { return describe_after(buf, size, 0); }

size_t ErrorInfo::describe_after(char* buf, size_t size, size_t used) const
{
    if (!buf || size == 0)
        return 0;
    if (used >= size)
        used = size - 1;
    buf[used] = '\0';
    // The clamp above leaves at least one byte here, so the cause can terminate its text; it
    // returns a length counted from its own start.
    if (next_)
        used += next_->describe(buf + used, size - used);
    if (context_ && *context_) {
        used = append_bounded(buf, size, used, " ('", 3);
        used = append_bounded(buf, size, used, context_, std::strlen(context_));
        used = append_bounded(buf, size, used, "')", 2);
    }
    return used;
}

std::string ErrorInfo::text() const
{
    char buf[4096];
    size_t n = describe(buf, sizeof buf);
    return std::string(buf, n);
}

size_t TextualErrorInfo::describe(char* buf, size_t size) const
{
    if (!buf || size == 0)
        return 0;
    size_t used = 0;
    buf[0] = '\0';
    if (message_)
        used = append_bounded(buf, size, 0, message_, std::strlen(message_));
    return describe_after(buf, size, used);
}

// The last error is read during construction, before later system calls can replace it.
SystemErrorInfo::SystemErrorInfo(uint32_t code, const char* context, const ErrorInfo* next)
    : ErrorInfo(context, next), code_(code ? code : win32::last_error())
{}

size_t SystemErrorInfo::describe(char* buf, size_t size) const
{
    if (!buf || size == 0)
        return 0;
    buf[0] = '\0';
    size_t used = append_bounded(buf, size, 0, win32::system_error_text(code_));
    return describe_after(buf, size, used);
}

} // namespace tovak
