#include "app/Configuration.h"

#include "app/ConfigValue.h"

#include "tovak/File.h"
#include "tovak/FilePlacement.h"
#include "tovak/LogChannel.h"
#include "tovak/StandardErrors.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/xml/DamagedFile.h"
#include "tovak/popcap/xml/Escaping.h"
#include "win32/AtomicFile.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tovak::popcap {

namespace {

const char* const config_source = "ConfigAttribute";

// Optional sign and decimal digits, nothing else, into a 64-bit magnitude; false on overflow.
bool parse_decimal(const std::string& t, bool& negative, unsigned long long& magnitude)
{
    size_t i = 0;
    negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        negative = t[i++] == '-';
    if (i == t.size())
        return false;
    auto r = std::from_chars(t.data() + i, t.data() + t.size(), magnitude);
    return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

// A value as attribute text that reads back as written: markup characters, line ends and tabs
// (which a reader turns into blanks) are escaped, and characters that Windows-1251 lacks become
// character references.
std::string xml_escape(const std::string& s)
{
    std::wstring wide;
    if (s.empty() || to_wide(s.data(), static_cast<int>(s.size()), wide, code_page_utf8) < 0)
        return s;
    std::wstring out;
    out.reserve(wide.size());
    for (wchar_t c : wide) {
        switch (c) {
        case L'&': out += L"&amp;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        case L'"': out += L"&quot;"; break;
        case L'\n':
        case L'\r':
        case L'\t': out += xml::character_reference(c); break;
        default: out += xml::code_page_holds(c, code_page_1251) ? std::wstring(1, c) : xml::character_reference(c);
        }
    }
    std::string bytes;
    to_narrow(out.data(), static_cast<int>(out.size()), bytes, code_page_utf8);
    return bytes;
}

std::string recode(const std::string& text, uint32_t from, uint32_t to)
{
    if (text.empty())
        return text;
    std::wstring wide;
    if (to_wide(text.data(), static_cast<int>(text.size()), wide, from) < 0)
        return text;
    std::string out;
    if (to_narrow(wide.data(), static_cast<int>(wide.size()), out, to) < 0)
        return text;
    return out;
}

// Every element with attributes, in document order and without recursion (the nesting depth
// comes from the file). Its path is the names of its enclosing elements and its own, joined by
// "/", less the outermost one.
void collect(const pugi::xml_document& doc, std::map<std::string, Configuration::AttributeList>& out)
{
    std::string path; // of the current element
    std::vector<size_t> parent_lengths;
    pugi::xml_node e = doc.first_child();
    while (e) {
        if (e.type() == pugi::node_element) {
            const size_t parent_length = path.size();
            if (!path.empty())
                path += '/';
            path += e.name();
            if (e.first_attribute()) {
                const size_t slash = path.find('/');
                const std::string key_path = slash == std::string::npos ? path : path.substr(slash + 1);
                std::vector<std::pair<std::string, std::string>> attrs;
                for (pugi::xml_attribute a : e.attributes())
                    attrs.emplace_back(a.name(), a.value());
                std::stable_sort(attrs.begin(), attrs.end(),
                                 [](const auto& a, const auto& b) { return a.first < b.first; });
                auto& list = out[key_path];
                for (auto& [name, value] : attrs)
                    list.emplace_back(name, ConfigAttribute(value));
            }
            if (pugi::xml_node child = e.first_child()) {
                parent_lengths.push_back(parent_length);
                e = child;
                continue;
            }
            path.resize(parent_length);
        }
        while (!e.next_sibling()) {
            if (parent_lengths.empty())
                return;
            path.resize(parent_lengths.back());
            parent_lengths.pop_back();
            e = e.parent();
        }
        e = e.next_sibling();
    }
}

// Indentation stops growing at this depth, so that the file of a very deep path stays linear in
// its size.
constexpr size_t max_indent_depth = 64;

std::string indent(size_t depth) { return std::string(std::min(depth, max_indent_depth) * 2, ' '); }

} // namespace

ConfigAttribute::operator bool() const { return text_ == "true" || text_ == "1"; }

ConfigAttribute::operator int() const
{
    bool neg = false;
    unsigned long long m = 0;
    if (!parse_decimal(text_, neg, m) || m > (neg ? 2147483648ULL : 2147483647ULL))
        throw_domain_error({config_source, __LINE__, "tovak::popcap::ConfigAttribute::operator int"},
                           "Cannot convert value to Int");
    return neg ? static_cast<int>(-static_cast<long long>(m)) : static_cast<int>(m);
}

ConfigAttribute::operator unsigned int() const
{
    bool neg = false;
    unsigned long long m = 0;
    if (!parse_decimal(text_, neg, m) || m > 4294967295ULL)
        throw_domain_error({config_source, __LINE__, "tovak::popcap::ConfigAttribute::operator unsigned int"},
                           "Cannot convert value to UInt");
    uint32_t v = static_cast<uint32_t>(m);
    return neg ? 0u - v : v;
}

ConfigAttribute::operator float() const
{
    float v = 0;
    const char* b = text_.data();
    const char* e = b + text_.size();
    if (b != e && *b == '+')
        ++b; // a leading "+" is accepted, as by a stream
    auto r = std::from_chars(b, e, v);
    if (text_.empty() || r.ec != std::errc() || r.ptr != e)
        throw_domain_error({config_source, __LINE__, "tovak::popcap::ConfigAttribute::operator float"},
                           "Cannot convert value to float");
    return v;
}

ConfigAttribute& ConfigAttribute::operator=(bool v)
{
    text_ = v ? "true" : "false";
    return *this;
}

ConfigAttribute& ConfigAttribute::operator=(int v)
{
    text_ = std::to_string(v);
    return *this;
}

ConfigAttribute& ConfigAttribute::operator=(unsigned int v)
{
    text_ = std::to_string(v);
    return *this;
}

ConfigAttribute& ConfigAttribute::operator=(float v)
{
    if (std::isnan(v)) {
        text_ = std::signbit(v) ? "-nan" : "nan";
    } else if (std::isinf(v)) {
        text_ = v < 0 ? "-inf" : "inf";
    } else {
        // Eight significant digits: 0.01 is written as 0.0099999998.
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 8);
        text_.assign(buf, r.ptr);
    }
    return *this;
}

ConfigAttribute& ConfigAttribute::operator=(const std::string& v)
{
    text_ = v;
    return *this;
}

std::pair<std::string, std::string> Configuration::split_key(const std::string& key)
{
    size_t at = key.rfind('@');
    if (at == std::string::npos)
        return {std::string(), key};
    return {key.substr(0, at == 0 ? 0 : at - 1), key.substr(at + 1)};
}

const ConfigAttribute* Configuration::find_attribute(const std::string& key) const
{
    auto [path, name] = split_key(key);
    auto it = attributes_.find(path);
    if (it == attributes_.end())
        return nullptr;
    for (const auto& [n, a] : it->second)
        if (n == name)
            return &a;
    return nullptr;
}

ConfigAttribute* Configuration::find(const std::string& key)
{
    return const_cast<ConfigAttribute*>(static_cast<const Configuration*>(this)->find_attribute(key));
}

bool Configuration::exists(const std::string& key) const { return find_attribute(key) != nullptr; }

void Configuration::add_attribute(const std::string& key, const std::string& text)
{
    auto [path, name] = split_key(key);
    attributes_[path].emplace_back(name, ConfigAttribute(text));
}

bool Configuration::get_bool(const std::string& key, bool fallback) const
{
    const ConfigAttribute* a = find_attribute(key);
    return a ? static_cast<bool>(*a) : fallback;
}

int Configuration::get_int(const std::string& key, int fallback) const
{
    const ConfigAttribute* a = find_attribute(key);
    return a ? static_cast<int>(*a) : fallback;
}

unsigned int Configuration::get_uint(const std::string& key, unsigned int fallback) const
{
    const ConfigAttribute* a = find_attribute(key);
    return a ? static_cast<unsigned int>(*a) : fallback;
}

float Configuration::get_float(const std::string& key, float fallback) const
{
    const ConfigAttribute* a = find_attribute(key);
    return a ? static_cast<float>(*a) : fallback;
}

std::string Configuration::get_string(const std::string& key, const std::string& fallback) const
{
    const ConfigAttribute* a = find_attribute(key);
    return a ? a->text() : fallback;
}

template <class T>
void Configuration::set(const std::string& key, T v)
{
    ConfigAttribute text;
    text = v;
    if (ConfigAttribute* a = find(key))
        *a = text;
    else
        add_attribute(key, text.text());
}

void Configuration::set_bool(const std::string& key, bool v)
{
    // An existing attribute keeps the form its text has: "true" or "false" stay words, anything
    // else takes "1" or "0"; a new one is "true" or "false".
    if (ConfigAttribute* a = find(key)) {
        const bool words = a->text() == "true" || a->text() == "false";
        *a = std::string(words ? (v ? "true" : "false") : (v ? "1" : "0"));
    } else {
        set(key, v);
    }
}

void Configuration::set_int(const std::string& key, int v) { set(key, v); }
void Configuration::set_uint(const std::string& key, unsigned int v) { set(key, v); }
void Configuration::set_float(const std::string& key, float v) { set(key, v); }
void Configuration::set_string(const std::string& key, const std::string& v) { set(key, v); }

bool Configuration::load_values()
{
    bool added = false;
    for (BasicConfigValue* v : values_)
        added = v->load() || added;
    return added;
}

bool Configuration::load(const std::string& file_name)
{
    attributes_.clear();
    win32::finish_background_writes_of(file_name); // a save asked before is in place
    File f;
    if (!f.open(file_name, file_read | file_binary)) {
        // A file that is there and cannot be read (its rights, a folder in its place) is not the
        // missing one that the defaults are written to: they would be written over it. The run
        // goes on with the defaults, the file stays as it is, and the person is told.
        if (file_exists(file_name)) {
            unreadable_.insert(file_name);
            report_failed_read("Cannot read the configuration file " + file_name + " (" + f.error_info().text() +
                               "); the defaults are used and the file is left as it is");
        }
        return false;
    }
    unreadable_.erase(file_name);
    std::string bytes;
    char buf[4096];
    for (uint32_t n; (n = f.read(buf, sizeof buf)) > 0;)
        bytes.append(buf, n);
    f.close();
    const std::string original = bytes;
    size_t mark = 0;
    bool recoded = false;
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        bytes.erase(0, mark = 3);
    } else if (xml::declares_encoding(bytes, "windows-1251")) {
        bytes = recode(bytes, code_page_1251, code_page_utf8);
        recoded = true;
    }

    pugi::xml_document doc;
    const pugi::xml_parse_result result =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!xml::read_whole(result)) {
        // Nothing of a file cut short is read: half a store would pass for the whole. The file is
        // kept beside it, so that the next save does not lose the rest.
        size_t offset = static_cast<size_t>(result.offset);
        if (recoded && offset <= bytes.size())
            offset = recode(bytes.substr(0, offset), code_page_utf8, code_page_1251).size();
        xml::keep_damaged_file(file_name, original, mark + offset, result.description());
        return false;
    }
    collect(doc, attributes_);
    return true;
}

bool Configuration::save(const std::string& file_name) const
{
    if (read_only_)
        return true;
    if (unreadable_.count(file_name))
        return false; // told when it was read
    create_parent_folders(file_name);
    std::string text = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<root>\n";
    for (const auto& [path, list] : attributes_) {
        // A nested path ("debug/x") becomes nested elements, so the file stays well-formed.
        std::vector<std::string> parts;
        split_by_any(path, '/', parts);
        size_t depth = 1;
        for (size_t i = 0; i + 1 < parts.size(); ++i, ++depth)
            text += indent(depth) + "<" + parts[i] + ">\n";
        text += indent(depth) + "<" + parts.back() + "\n";
        for (size_t i = 0; i < list.size(); ++i) {
            text += indent(depth + 1) + list[i].first + "=\"" + xml_escape(list[i].second.text()) + "\"";
            text += i + 1 == list.size() ? "/>\n" : "\n";
        }
        if (list.empty())
            text += indent(depth) + "/>\n";
        for (size_t i = parts.size() - 1; i-- > 0;)
            text += indent(--depth) + "</" + parts[i] + ">\n";
    }
    text += "</root>\n";
    text = recode(text, code_page_utf8, code_page_1251);

    // Written beside the file and renamed over it, so a failed write leaves the old file. Its sync
    // and rename go to the background writer: options change while a scene plays, and the main
    // thread never waits for the disk (a failure there is reported, and the previous file stays).
    AtomicWriteOptions options;
    options.in_background = true;
    const bool saved = tovak::write_file_atomically(
        file_name,
        [&](const std::string& temp) {
            File f;
            if (!f.open(temp, file_write | file_create | file_binary))
                return false;
            // Written straight through (no buffer to flush); the atomic writer syncs the file.
            const bool ok = f.write(text.data(), static_cast<uint32_t>(text.size())) == text.size();
            return f.close() && ok;
        },
        options);
    // The settings stay in the store, and the next save writes them; meanwhile the log (or the
    // standard error) and the player are told, whoever saved. A failure on the background writer
    // is told the same way.
    if (!saved)
        report_failed_write("Cannot save the configuration file " + file_name);
    return saved;
}

Configuration& application_configuration()
{
    static Configuration store;
    return store;
}

Configuration& user_configuration()
{
    static Configuration store;
    return store;
}

} // namespace tovak::popcap
