// The game's 8-bit texts widened: UTF-8 decoded, anything else byte for byte.
#include "tovak/StringHelpers.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text = fuzzsupport::text(data, size);
    const std::wstring wide = tovak::widen_utf8(text);
    // A character takes at least one byte; a text decoded without fault has no replacement character
    // it did not spell.
    if (wide.size() > text.size())
        std::abort();
    if (wide.find(L'\xFFFD') != std::wstring::npos && text.find("\xEF\xBF\xBD") == std::string::npos)
        std::abort();
    return 0;
}
