#pragma once
// UTF-8 text from SDL (typed text, the clipboard) as the UTF-16 units of the framework's wide
// strings.
#include <string>

namespace Sexy {

// Malformed bytes and encoded surrogates are dropped; characters beyond the basic plane become
// surrogate pairs.
std::wstring Utf16FromUtf8(const char* text);

} // namespace Sexy
