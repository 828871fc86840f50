/*
 * Adds up kerned widths: "AV" is A with no previous character plus V after A.
 */
#include "sexy/Font.h"

namespace Sexy {

Font::~Font() = default;

int Font::StringWidth(const std::wstring& text) const
{
    int width = 0;
    wchar_t prev = 0;
    for (wchar_t ch : text) {
        width += CharWidthKern(ch, prev);
        prev = ch;
    }
    return width;
}

} // namespace Sexy
