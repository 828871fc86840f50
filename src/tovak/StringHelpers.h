#pragma once
// Small text helpers: placeholder keys in display texts, code-page conversions, lower case,
// splitting, GUID texts.
#include "win32/Process.h"

#include <cstdint>
#include <locale>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tovak {

using KeyMap = std::map<std::string, std::string>;
using WideKeyMap = std::map<std::wstring, std::wstring>;

// For each key in key order, replaces its occurrences one at a time, searching again from the start
// after each replacement, so a later key is also replaced inside earlier keys' replacements. A
// replacement that contains its own key is put in once per occurrence and not searched again; empty
// keys are ignored.
void replace_keys(std::string& text, const KeyMap& keys);
void replace_keys(std::wstring& text, const WideKeyMap& keys);

// Stores or overwrites a key's replacement; a null text is the empty text.
void set_key(KeyMap& keys, const char* key, const char* replacement);
void set_key(KeyMap& keys, const char* key, const std::string& replacement);
void set_key(WideKeyMap& keys, const wchar_t* key, const wchar_t* replacement);
void set_key(WideKeyMap& keys, const wchar_t* key, const std::wstring& replacement);
void set_key(WideKeyMap& keys, const std::wstring& key, const wchar_t* replacement);
void set_key(WideKeyMap& keys, const std::wstring& key, const std::wstring& replacement);
// The number's text as a wide string stream writes it by default.
template <class Number, std::enable_if_t<std::is_arithmetic_v<Number>, int> = 0>
void set_key(WideKeyMap& keys, const std::wstring& key, Number number)
{
    std::wostringstream s;
    s << number;
    keys[key] = s.str();
}

// Code pages. The ANSI code page of this system is UTF-8.
enum : uint32_t { code_page_ansi = 0, code_page_1251 = 1251, code_page_utf8 = 65001 };

// Multi-byte text of the code page (a negative length: zero-terminated) into wide text. Returns the
// number of wide characters, or -1 on failure (an empty text, an unknown code page), leaving `out`
// unchanged. Bytes that are not valid in the code page become U+FFFD.
int to_wide(const char* text, int length, std::wstring& out, uint32_t code_page);
int to_wide(const char* text, int length, std::wstring& out);
// The reverse, returning the number of bytes; characters the code page lacks become '?'.
int to_narrow(const wchar_t* text, int length, std::string& out, uint32_t code_page);
int to_narrow(const wchar_t* text, std::string& out, uint32_t code_page = code_page_ansi);
// The game's 8-bit text (language files, level data, names) as wide text: an all-ASCII text character
// for character, UTF-8 decoded, and a text that is no UTF-8 byte for byte (each byte its Latin-1
// character), so nothing is lost.
std::wstring widen_utf8(std::string_view text);
// UTF-8 text (the texts our sources spell) in code page 1251, the encoding the game's texts and
// fonts use; the text as it is when it is no UTF-8.
std::string utf8_to_1251(const char* utf8);

// Equal when the texts differ only in the case of ASCII letters (names, extensions, keys).
bool equal_no_case(std::string_view a, std::string_view b);

// A copy with every character lowered by the locale's classification.
std::string lower_case(const std::string& text, const std::locale& locale);
std::wstring lower_case(const std::wstring& text, const std::locale& locale);

// Splits at the separator into `out` (replacing its contents); runs of the separator count as one,
// so an empty piece can appear only at either end ("" gives one empty piece).
template <class Sequence>
void split_by_any(const std::string& text, char separator, Sequence& out)
{
    out.clear();
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            out.push_back(text.substr(start));
            return;
        }
        out.push_back(text.substr(start, at - start));
        start = text.find_first_not_of(separator, at);
        if (start == std::string::npos)
            start = text.size();
    }
}

// The pieces between the separators, empty ones included ("a//b" gives "a", "", "b"; "" gives one
// empty piece).
std::vector<std::string> split_at(const std::string& text, char separator);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; nothing when the system cannot format the GUID.
void write_guid(std::ostream& out, const win32::Guid& guid);

// The name without a trailing "_" followed by one or more decimal digits ("show_object_2" gives
// "show_object"); digits not preceded by "_" stay ("set_mark3").
std::string strip_number_suffix(const std::string& name);

} // namespace tovak
