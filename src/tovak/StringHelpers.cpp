/*
 * Gathers independent text helpers that share little beyond the code-page conversions. Those go
 * through to_wide and to_narrow, which convert into a local buffer and touch the caller's string
 * only on success. widen_utf8 depends on that, since it prepares its fallback in the output string
 * before it tries to decode. Key replacement, lowering and the conversions' code-page lookup each
 * have one shared implementation behind their overloads.
 */
#include "tovak/StringHelpers.h"

#include "win32/CodePage.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <cwchar>

namespace tovak {

namespace {

template <class S, class Map>
void replace_all_keys(S& text, const Map& keys)
{
    for (const auto& [key, replacement] : keys) {
        if (key.empty())
            continue; // it would match everywhere, for ever
        size_t at = text.find(key);
        // This case is chosen per key, before any replacement is made.
        if (replacement.find(key) != S::npos) {
            // Searching from the start would find the key inside its own replacement without end.
            while (at != S::npos) {
                // Searching resumes behind the inserted text: with key "a" and replacement "aa",
                // "a-a" becomes "aa-a", the search goes on at 2, and the result is "aa-aa".
                text.replace(at, key.size(), replacement);
                at = text.find(key, at + replacement.size());
            }
            continue;
        }
        // A replacement can join with the text before it into a new occurrence, so the search
        // steps back by up to one character less than the key. With key "ab" and an empty
        // replacement, "aabb" matches at 1 and becomes "ab", which is found at 0 and removed too.
        while (at != S::npos) {
            text.replace(at, key.size(), replacement);
            // No occurrence lies wholly before the replaced one, so searching from here finds what a
            // search from the start finds.
            at = text.find(key, at + 1 > key.size() ? at + 1 - key.size() : 0);
        }
    }
}

// Gives the converter's name for a code page; null marks an unknown one, which both conversions
// answer with -1.
const char* encoding_name(uint32_t code_page)
{
    switch (code_page) {
    case code_page_ansi:
    case code_page_utf8: return "UTF-8";
    case code_page_1251: return "CP1251";
    default: return nullptr;
    }
}

} // namespace

void replace_keys(std::string& text, const KeyMap& keys) { replace_all_keys(text, keys); }
void replace_keys(std::wstring& text, const WideKeyMap& keys) { replace_all_keys(text, keys); }

void set_key(KeyMap& keys, const char* key, const char* replacement)
{
    // A null key is stored under the empty key, which replace_all_keys passes over.
    keys[key ? key : ""] = replacement ? replacement : "";
}
void set_key(KeyMap& keys, const char* key, const std::string& replacement) { keys[key ? key : ""] = replacement; }
void set_key(WideKeyMap& keys, const wchar_t* key, const wchar_t* replacement)
{
    keys[key ? key : L""] = replacement ? replacement : L"";
}
void set_key(WideKeyMap& keys, const wchar_t* key, const std::wstring& replacement)
{
    keys[key ? key : L""] = replacement;
}
void set_key(WideKeyMap& keys, const std::wstring& key, const wchar_t* replacement)
{
    keys[key] = replacement ? replacement : L"";
}
void set_key(WideKeyMap& keys, const std::wstring& key, const std::wstring& replacement) { keys[key] = replacement; }

// Folds only A to Z, without a locale. Bytes from 0x80 up must match exactly, so letters outside
// ASCII that differ in case make the texts unequal.
bool equal_no_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

int to_wide(const char* text, int length, std::wstring& out, uint32_t code_page)
{
    const char* name = encoding_name(code_page);
    if (!text || !name)
        return -1;
    size_t size = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    if (size == 0)
        return -1;
    std::string bytes;
    // The substitute is handed over as the raw bytes of one wide character, because the
    // converter's output here is a byte string.
    const wchar_t replacement = L'\xFFFD';
    if (!win32::convert_text("WCHAR_T", name, text, size, 1, bytes,
                             std::string_view(reinterpret_cast<const char*>(&replacement), sizeof replacement)))
        return -1;
    // The byte count is turned into characters: 12 bytes make 3 where wchar_t has 4 bytes. Copying
    // avoids reading the byte buffer through a wchar_t pointer.
    std::wstring result(bytes.size() / sizeof(wchar_t), L'\0');
    std::memcpy(result.data(), bytes.data(), result.size() * sizeof(wchar_t));
    // The converter takes UTF-8 sequences beyond the last code point for characters; they are
    // invalid input like any other, and no character reference could write them back.
    for (wchar_t& c : result)
        if (static_cast<uint32_t>(c) > 0x10FFFF)
            c = replacement;
    out = std::move(result);
    return static_cast<int>(out.size());
}

int to_wide(const char* text, int length, std::wstring& out) { return to_wide(text, length, out, code_page_ansi); }

int to_narrow(const wchar_t* text, int length, std::string& out, uint32_t code_page)
{
    const char* name = encoding_name(code_page);
    if (!text || !name)
        return -1;
    // The length counts wide characters, while the converter is given bytes, hence the
    // multiplication below.
    size_t size = length < 0 ? std::wcslen(text) : static_cast<size_t>(length);
    if (size == 0)
        return -1;
    std::string result;
    if (!win32::convert_text(name, "WCHAR_T", text, size * sizeof(wchar_t), sizeof(wchar_t), result, "?"))
        return -1;
    out = std::move(result);
    return static_cast<int>(out.size());
}

int to_narrow(const wchar_t* text, std::string& out, uint32_t code_page) { return to_narrow(text, -1, out, code_page); }

namespace {

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, no surrogates, nothing
// beyond U+10FFFF.
bool is_utf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t more = 0;
        uint32_t code = 0;
        // 0xC0 and 0xC1 could only begin overlong two-byte forms and are left out here, so the
        // range check further down needs no case for two bytes.
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            code = lead & 0x07;
        } else {
            return false;
        }
        // Since i is below the size, this subtraction cannot wrap, and it keeps the loop below
        // from reading past the end.
        if (text.size() - i - 1 < more)
            return false;
        for (size_t k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
            code = code << 6 | (next & 0x3F);
        }
        // For example, E0 80 80 decodes to 0 and is overlong, and ED A0 80 decodes to the
        // surrogate 0xD800.
        if ((more == 2 && code < 0x800) || (more == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += more + 1;
    }
    return true;
}

} // namespace

std::wstring widen_utf8(std::string_view text)
{
    // The byte-for-byte text is filled in first, as it is the answer both for ASCII and for text
    // that is no UTF-8. Going through unsigned char makes byte 0xE9 U+00E9 rather than a negative
    // value.
    std::wstring out(text.size(), L'\0');
    bool ascii = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        ascii = ascii && byte < 0x80;
        out[i] = static_cast<wchar_t>(byte);
    }
    // Empty text counts as ASCII and returns here. The size limit protects the cast to int below.
    if (ascii || text.size() > static_cast<size_t>(INT_MAX) || !is_utf8(text))
        return out;
    to_wide(text.data(), static_cast<int>(text.size()), out, code_page_utf8);
    return out;
}

std::string utf8_to_1251(const char* utf8)
{
    std::wstring wide;
    // Empty text also takes this path, as to_wide answers it with -1.
    if (to_wide(utf8, -1, wide, code_page_utf8) < 0)
        return utf8;
    std::string out;
    to_narrow(wide.c_str(), static_cast<int>(wide.size()), out, code_page_1251);
    return out;
}

namespace {
// Lowers one element at a time, so the length never changes; in a std::string each byte is lowered
// by itself.
template <class S>
S lower_copy(const S& text, const std::locale& locale)
{
    S r(text);
    for (auto& c : r)
        c = std::tolower(c, locale);
    return r;
}
} // namespace

std::string lower_case(const std::string& text, const std::locale& locale) { return lower_copy(text, locale); }
std::wstring lower_case(const std::wstring& text, const std::locale& locale) { return lower_copy(text, locale); }

void write_guid(std::ostream& out, const win32::Guid& guid)
{
    std::string text = win32::guid_text(guid);
    if (!text.empty())
        out << text;
}

std::vector<std::string> split_at(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        pieces.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return pieces;
        // After a trailing separator start equals the text's size, where substr still gives an
        // empty piece, so "a/" yields "a" and "".
        start = at + 1;
    }
}

std::string strip_number_suffix(const std::string& name)
{
    // Ends as the index of the first trailing digit: 12 for "show_object_2", where index 11 holds
    // the "_" and the first 11 characters are kept.
    size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
        --digits;
    // A name without trailing digits or made of digits alone stays whole. Only one suffix is
    // removed, so "a_1_2" gives "a_1", and "_7" gives an empty name.
    if (digits == name.size() || digits == 0 || name[digits - 1] != '_')
        return name;
    return name.substr(0, digits - 1);
}

} // namespace tovak
