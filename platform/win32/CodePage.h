#pragma once
// Code-page conversion between text encodings, by their converter names ("UTF-8", "CP1251",
// "WCHAR_T", "UTF-16LE").
#include <cstddef>
#include <string>
#include <string_view>

namespace win32 {

// Converts `size` bytes of `from` text to `to`, appending to out. An input unit (in_unit bytes)
// that cannot be converted is skipped and `bad` appended in its place; an incomplete unit at the
// end is replaced the same way. False when an encoding is unknown or the conversion fails otherwise.
bool convert_text(const char* to, const char* from, const void* in, size_t size, size_t in_unit, std::string& out,
                  std::string_view bad);

// Whether the text is UTF-8 of characters: no stray or missing continuation bytes, no overlong
// forms, no surrogates and nothing past U+10FFFF.
bool is_utf8(std::string_view text);

} // namespace win32
