#include "win32/Errors.h"

#include <cerrno>
#include <cstring>

namespace win32 {

uint32_t last_error() { return static_cast<uint32_t>(errno); }

void set_last_error(uint32_t code) { errno = static_cast<int>(code); }

std::string system_error_text(uint32_t code)
{
    char buf[256];
    // GNU strerror_r may return a static text instead of filling buf.
    const char* text = strerror_r(static_cast<int>(code), buf, sizeof buf);
    std::string s = text ? text : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

} // namespace win32
