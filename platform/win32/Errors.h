#pragma once
// The thread's last error code and the system's text for a code.
#include <cstdint>
#include <string>

namespace win32 {

uint32_t last_error(); // the calling thread's last error code (errno)
void set_last_error(uint32_t code);
std::string system_error_text(uint32_t code); // the system's message for a code, no trailing line break

} // namespace win32
