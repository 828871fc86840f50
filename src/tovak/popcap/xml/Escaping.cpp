/*
 * Decides whether a character can stand in a file as it is and spells the reference for one that
 * cannot; the upper half of Windows-1251 is built once as a sorted table and then searched.
 */
#include "tovak/popcap/xml/Escaping.h"

#include "tovak/StringHelpers.h"

#include <algorithm>
#include <array>

namespace tovak::popcap::xml {

namespace {

// The characters of the bytes 0x80 to 0xFF of Windows-1251, sorted; the one unused byte is left out.
const std::array<wchar_t, 128>& upper_1251()
{
    static const std::array<wchar_t, 128> table = [] {
        std::array<wchar_t, 128> t{};
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char byte = static_cast<char>(b);
            std::wstring w;
            t[static_cast<size_t>(b - 0x80)] =
                to_wide(&byte, 1, w, code_page_1251) == 1 && w[0] != L'\xFFFD' ? w[0] : L'\0';
        }
        // The unused byte leaves a zero, which sorts first. It never matches, because
        // code_page_holds settles characters below 0x80 before it searches.
        std::sort(t.begin(), t.end());
        return t;
    }();
    return table;
}

} // namespace

bool code_page_holds(wchar_t c, uint32_t code_page)
{
    if (c < 0x20)
        return c == L'\t' || c == L'\n' || c == L'\r';
    if (c < 0x80 || code_page != code_page_1251)
        return true;
    const auto& table = upper_1251();
    return std::binary_search(table.begin(), table.end(), c);
}

std::wstring character_reference(wchar_t c) { return L"&#" + std::to_wstring(static_cast<uint32_t>(c)) + L";"; }

} // namespace tovak::popcap::xml
