/*
 * Decodes UTF-8 by taking the sequence length from each lead byte, and encodes one code point by
 * splitting it into groups of six bits.
 */
#include "sexy/Utf8_local.h"

#include <cstdint>

namespace Sexy {

std::wstring Utf16FromUtf8(const char* text)
{
    std::wstring out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        uint32_t c = *p++;
        // The number of bytes that follow the lead; -1 marks a stray continuation byte or a lead
        // above 0xF7.
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0)
            continue;
        c &= extra == 0 ? 0x7F : extra == 1 ? 0x1F : extra == 2 ? 0x0F : 0x07;
        bool bad = false;
        for (int i = 0; i < extra; ++i, ++p) {
            // p stays on the offending byte, which is then read as a new lead. The terminating
            // zero also fails here, so a cut-off sequence does not run past the end.
            if ((*p & 0xC0) != 0x80) {
                bad = true;
                break;
            }
            c = c << 6 | (*p & 0x3F);
        }
        if (bad || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))
            continue;
        // 0x1F600 less 0x10000 is 0xF600, giving the pair 0xD83D 0xDE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<wchar_t>(0xD800 + (c >> 10));
            out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<wchar_t>(c);
        }
    }
    return out;
}

void AppendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // 0x20AC gives E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace Sexy
