#pragma once
// UTF-8 text from SDL (typed text, the clipboard) as the UTF-16 units of the framework's wide
// strings, and code points back as UTF-8 for SDL.
#include <cstdint>
#include <string>

namespace Sexy {

// Malformed bytes and encoded surrogates are dropped; characters beyond the basic plane become
// surrogate pairs.
std::wstring Utf16FromUtf8(const char* text);

// Appends the one to four bytes of the code point; the caller has decoded it (surrogate pairs,
// replacement of what is not a character) as its text needs.
void AppendUtf8(std::string& out, uint32_t c);

} // namespace Sexy
