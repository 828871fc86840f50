#include "tovak/TextUsageLog.h"

#include "win32/Clock.h"

namespace tovak {

namespace {

// The first or (for characters beyond the basic plane) second UTF-16 unit of a character, as a
// sequence of units: the unit at `index` of the character's encoding.
uint32_t utf16_unit(wchar_t c, int index)
{
    uint32_t v = static_cast<uint32_t>(c);
    if (v < 0x10000)
        return v;
    v -= 0x10000;
    return index == 0 ? 0xD800 + ((v >> 10) & 0x3FF) : 0xDC00 + (v & 0x3FF);
}

int utf16_units(wchar_t c) { return static_cast<uint32_t>(c) < 0x10000 ? 1 : 2; }

} // namespace

bool TextUsageLog::Utf16Less::operator()(const std::wstring& a, const std::wstring& b) const
{
    size_t i = 0, j = 0;
    int ui = 0, uj = 0; // unit index inside the current character
    while (i < a.size() && j < b.size()) {
        uint32_t x = utf16_unit(a[i], ui), y = utf16_unit(b[j], uj);
        if (x != y)
            return x < y;
        if (++ui == utf16_units(a[i])) {
            ui = 0;
            ++i;
        }
        if (++uj == utf16_units(b[j])) {
            uj = 0;
            ++j;
        }
    }
    return i == a.size() && j < b.size();
}

TextUsageLog& TextUsageLog::instance()
{
    static TextUsageLog log;
    return log;
}

TextUsageLog::TextUsageLog() : start_ms_(win32::tick_count()) {}

void TextUsageLog::note_text(const std::wstring& text)
{
    if (!enabled_ || text.empty() || texts_.count(text))
        return;
    // Unsigned 32-bit arithmetic, so a wrap of the tick count still gives the right difference.
    uint32_t seconds = (win32::tick_count() - start_ms_) / 1000;
    texts_.emplace(text, seconds);
}

uint32_t TextUsageLog::first_use(const std::wstring& text) const
{
    auto it = texts_.find(text);
    return it == texts_.end() ? 0 : it->second;
}

} // namespace tovak
