#include "tovak/StringHelpers.h"

// Code-page conversion has no call in the platform facade; the C library's converter serves.
#include <iconv.h>

#include <cerrno>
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
        if (replacement.find(key) != S::npos) {
            // Searching from the start would find the key inside its own replacement without end.
            while (at != S::npos) {
                text.replace(at, key.size(), replacement);
                at = text.find(key, at + replacement.size());
            }
            continue;
        }
        while (at != S::npos) {
            text.replace(at, key.size(), replacement);
            // No occurrence lies wholly before the replaced one, so searching from here finds what a
            // search from the start finds.
            at = text.find(key, at + 1 > key.size() ? at + 1 - key.size() : 0);
        }
    }
}

const char* iconv_name(uint32_t code_page)
{
    switch (code_page) {
    case code_page_ansi:
    case code_page_utf8: return "UTF-8";
    case code_page_1251: return "CP1251";
    default: return nullptr;
    }
}

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (ok())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all input; an input unit that cannot be converted is skipped and `bad` written for
    // it. False when the converter fails otherwise.
    bool run(const char* in, size_t in_size, size_t in_unit, std::string& out, const char* bad, size_t bad_size)
    {
        char buf[1024];
        char* src = const_cast<char*>(in);
        size_t left = in_size;
        while (left > 0) {
            char* dst = buf;
            size_t room = sizeof buf;
            size_t r = iconv(cd_, &src, &left, &dst, &room);
            int err = r == static_cast<size_t>(-1) ? errno : 0;
            out.append(buf, static_cast<size_t>(dst - buf));
            if (err == 0 || err == E2BIG)
                continue;
            if (err != EILSEQ && err != EINVAL)
                return false;
            out.append(bad, bad_size);
            size_t skip = err == EINVAL ? left : (left < in_unit ? left : in_unit);
            src += skip;
            left -= skip;
        }
        char* dst = buf;
        size_t room = sizeof buf;
        if (iconv(cd_, nullptr, nullptr, &dst, &room) == static_cast<size_t>(-1))
            return false;
        out.append(buf, static_cast<size_t>(dst - buf));
        return true;
    }

private:
    iconv_t cd_;
};

} // namespace

void replace_keys(std::string& text, const KeyMap& keys) { replace_all_keys(text, keys); }
void replace_keys(std::wstring& text, const WideKeyMap& keys) { replace_all_keys(text, keys); }

void set_key(KeyMap& keys, const char* key, const char* replacement)
{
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

int to_wide(const char* text, int length, std::wstring& out, uint32_t code_page)
{
    const char* name = iconv_name(code_page);
    if (!text || !name)
        return -1;
    size_t size = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    if (size == 0)
        return -1;
    Converter conv("WCHAR_T", name);
    if (!conv.ok())
        return -1;
    std::string bytes;
    const wchar_t replacement = L'\xFFFD';
    if (!conv.run(text, size, 1, bytes, reinterpret_cast<const char*>(&replacement), sizeof replacement))
        return -1;
    std::wstring result(bytes.size() / sizeof(wchar_t), L'\0');
    std::memcpy(result.data(), bytes.data(), result.size() * sizeof(wchar_t));
    out = std::move(result);
    return static_cast<int>(out.size());
}

int to_wide(const char* text, int length, std::wstring& out) { return to_wide(text, length, out, code_page_ansi); }

int to_narrow(const wchar_t* text, int length, std::string& out, uint32_t code_page)
{
    const char* name = iconv_name(code_page);
    if (!text || !name)
        return -1;
    size_t size = length < 0 ? std::wcslen(text) : static_cast<size_t>(length);
    if (size == 0)
        return -1;
    Converter conv(name, "WCHAR_T");
    if (!conv.ok())
        return -1;
    std::string result;
    if (!conv.run(reinterpret_cast<const char*>(text), size * sizeof(wchar_t), sizeof(wchar_t), result, "?", 1))
        return -1;
    out = std::move(result);
    return static_cast<int>(out.size());
}

int to_narrow(const wchar_t* text, std::string& out, uint32_t code_page) { return to_narrow(text, -1, out, code_page); }

namespace {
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

} // namespace tovak
