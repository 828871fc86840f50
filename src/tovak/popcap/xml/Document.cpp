#include "tovak/popcap/xml/Document.h"

#include "tovak/popcap/xml/DamagedFile.h"
#include "tovak/popcap/xml/Escaping.h"
#include "tovak/popcap/xml/xml_local.h"

#include "tovak/File.h"
#include "tovak/FilePlacement.h"
#include "tovak/StringHelpers.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace tovak::popcap::xml {

namespace {

std::wstring widen(const std::string& utf8)
{
    std::wstring w;
    if (!utf8.empty())
        to_wide(utf8.data(), static_cast<int>(utf8.size()), w, code_page_utf8);
    return w;
}

std::wstring widen_from(const std::string& bytes, uint32_t code_page)
{
    std::wstring w;
    to_wide(bytes.data(), static_cast<int>(bytes.size()), w, code_page);
    return w;
}

std::string narrow(const std::wstring& w, uint32_t code_page)
{
    std::string s;
    if (!w.empty())
        to_narrow(w.data(), static_cast<int>(w.size()), s, code_page);
    return s;
}

std::vector<std::string> split_names(const std::string& path, bool skip_empty)
{
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    std::vector<std::string> names;
    size_t start = 0;
    for (;;) {
        size_t slash = p.find('/', start);
        std::string name = p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!(skip_empty && name.empty()))
            names.push_back(name);
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return names;
}

Node::Ptr first_named(const std::vector<Node::Ptr>& list, const std::string& name)
{
    for (const Node::Ptr& n : list)
        if (n->name() == name)
            return n;
    return nullptr;
}

// Texts lose the white space around them, which the writer's layout puts there; the text's own
// blanks at either end are written as references and so survive.
std::string trimmed(const char* text)
{
    std::string s = text;
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The entity a reference names, or 0: the five of XML, "&cr;" (a line feed), "&nbsp;" (a space)
// and character references.
wchar_t entity_value(const std::wstring& name)
{
    static const std::pair<const wchar_t*, wchar_t> named[] = {{L"lt", L'<'},   {L"gt", L'>'},    {L"amp", L'&'},
                                                               {L"quot", L'"'}, {L"apos", L'\''}, {L"cr", L'\n'},
                                                               {L"nbsp", L' '}};
    for (const auto& [n, c] : named)
        if (name == n)
            return c;
    if (name.size() < 2 || name[0] != L'#')
        return 0;
    const bool hex = name[1] == L'x';
    const size_t first = hex ? 2 : 1;
    if (first == name.size())
        return 0;
    uint32_t code = 0;
    for (size_t i = first; i < name.size(); ++i) {
        const wchar_t d = name[i];
        uint32_t digit;
        if (d >= L'0' && d <= L'9')
            digit = static_cast<uint32_t>(d - L'0');
        else if (hex && d >= L'a' && d <= L'f')
            digit = static_cast<uint32_t>(d - L'a' + 10);
        else if (hex && d >= L'A' && d <= L'F')
            digit = static_cast<uint32_t>(d - L'A' + 10);
        else
            return 0;
        code = code * (hex ? 16 : 10) + digit;
        if (code > 0x10FFFF)
            return 0;
    }
    return static_cast<wchar_t>(code);
}

// Replaces the references of a text or an attribute value by their characters. Anything else
// stays as it is, a lone "&" included: files written before ampersands were escaped have them.
std::wstring decoded(const std::wstring& raw)
{
    std::wstring out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        const size_t semicolon = raw[i] == L'&' ? raw.find(L';', i + 1) : std::wstring::npos;
        const wchar_t c = semicolon != std::wstring::npos && semicolon - i <= 10
                              ? entity_value(raw.substr(i + 1, semicolon - i - 1))
                              : 0;
        if (c) {
            out += c;
            i = semicolon;
        } else {
            out += raw[i];
        }
    }
    return out;
}

Node::Ptr make_node(const pugi::xml_node& e)
{
    auto node = std::make_shared<Node>(e.name());
    int32_t order = 0;
    for (pugi::xml_attribute a : e.attributes())
        if (!node->find_attribute(a.name()))
            node->add_attribute(a.name(), decoded(widen(a.value())), order++);
    return node;
}

// The element with its children, without recursion: the nesting depth comes from the file.
Node::Ptr convert(const pugi::xml_node& top)
{
    Node::Ptr root = make_node(top);
    std::vector<std::pair<pugi::xml_node, Node*>> pending{{top, root.get()}};
    while (!pending.empty()) {
        auto [element, node] = pending.back();
        pending.pop_back();
        for (pugi::xml_node c : element.children()) {
            if (c.type() == pugi::node_element) {
                node->children().push_back(make_node(c));
                pending.emplace_back(c, node->children().back().get());
            } else if (c.type() == pugi::node_pcdata) {
                node->text() = decoded(widen(trimmed(c.value()))); // the last chunk wins
            } else if (c.type() == pugi::node_cdata) {
                node->text() = widen(trimmed(c.value()));
            }
        }
    }
    return root;
}

// A value or a text as bytes of the code page that read back as the same characters: markup
// characters, line ends and tabs are escaped, characters the code page lacks become character
// references, and a text's blanks at either end too (the reader trims the layout around texts).
std::string escaped(const std::wstring& s, uint32_t code_page, bool text)
{
    std::wstring out;
    out.reserve(s.size());
    const size_t lead = text ? std::min(s.find_first_not_of(L" \t"), s.size()) : 0;
    const size_t trail = text ? s.find_last_not_of(L" \t") + 1 : s.size(); // npos + 1 == 0
    for (size_t i = 0; i < s.size(); ++i) {
        const wchar_t c = s[i];
        switch (c) {
        case L'&': out += L"&amp;"; break;
        case L'"': out += L"&quot;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        case L'\'': out += L"&apos;"; break;
        case L'\n': out += L"&cr;"; break;
        case L'\r':
        case L'\t': out += character_reference(c); break;
        default:
            if (i < lead || i >= trail || !code_page_holds(c, code_page))
                out += character_reference(c);
            else
                out += c;
        }
    }
    return narrow(out, code_page);
}

// An element or attribute name in the file's code page: names are held in UTF-8, as they were
// read, and are written unescaped.
std::string name_bytes(const std::string& name, uint32_t code_page)
{
    return code_page == code_page_utf8 ? name : narrow(widen(name), code_page);
}

// Whether every element and attribute name of the trees reads back the same in the code page.
bool names_fit(const std::vector<Node::Ptr>& roots, uint32_t code_page)
{
    const auto fits = [code_page](const std::string& name) {
        return widen_from(name_bytes(name, code_page), code_page) == widen(name);
    };
    std::vector<const Node*> pending;
    for (const Node::Ptr& r : roots)
        pending.push_back(r.get());
    while (!pending.empty()) {
        const Node* node = pending.back();
        pending.pop_back();
        if (!fits(node->name()))
            return false;
        for (const auto& [name, attribute] : node->attributes())
            if (!fits(name))
                return false;
        for (const Node::Ptr& child : node->children())
            pending.push_back(child.get());
    }
    return true;
}

// Indentation stops growing at this depth, so that the file of a very deep tree stays linear in
// its size.
constexpr size_t max_indent_depth = 64;

std::string indent(size_t depth) { return std::string(std::min(depth, max_indent_depth) * 2, ' '); }

// The start of the element; true when it is not written as an empty-element tag and so needs
// its children, text and end tag.
bool write_start(const Node& n, size_t depth, uint32_t code_page, std::string& out)
{
    if (n.name().empty())
        return false; // nor its children
    out += indent(depth) + "<" + name_bytes(n.name(), code_page);
    if (!n.attributes().empty()) {
        out += "\r\n";
        std::vector<const Attribute*> attrs;
        for (const auto& [name, a] : n.attributes())
            attrs.push_back(&a);
        std::stable_sort(attrs.begin(), attrs.end(),
                         [](const Attribute* a, const Attribute* b) { return a->order < b->order; });
        for (const Attribute* a : attrs)
            out += indent(depth + 1) + name_bytes(a->name, code_page) + "=\"" + escaped(a->value, code_page, false) +
                   "\"\r\n";
        out += indent(depth);
    }
    const bool leaf = n.children().empty() && n.text().empty();
    out += leaf ? "/>" : ">";
    return !leaf;
}

void write_end(const Node& n, size_t depth, uint32_t code_page, std::string& out)
{
    if (!n.text().empty())
        out += "\r\n" + indent(depth + 1) + escaped(n.text(), code_page, true);
    out += "\r\n" + indent(depth) + "</" + name_bytes(n.name(), code_page) + ">";
}

// The element and its children, without recursion. Lines end in CR LF, the text-file line end of
// the platform the format comes from.
void write_element(const Node& top, uint32_t code_page, std::string& out)
{
    struct Open {
        const Node* node;
        size_t next_child;
    };
    std::vector<Open> open;
    if (write_start(top, 0, code_page, out))
        open.push_back({&top, 0});
    while (!open.empty()) {
        const size_t depth = open.size() - 1;
        const Node& node = *open.back().node;
        if (open.back().next_child < node.children().size()) {
            const Node& child = *node.children()[open.back().next_child++];
            out += "\r\n";
            if (write_start(child, depth + 1, code_page, out))
                open.push_back({&child, 0});
            continue;
        }
        write_end(node, depth, code_page, out);
        open.pop_back();
    }
}

} // namespace

int Attribute::int_value() const { return static_cast<int>(std::wcstol(value.c_str(), nullptr, 10)); }

float Attribute::float_value() const
{
    // Locale-independent: "0.5" is a half whatever the program's locale.
    std::string s = narrow(value, code_page_utf8);
    size_t start = s.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return 0.0f;
    float v = 0.0f;
    const char* b = s.data() + start;
    if (*b == '+')
        ++b;
    std::from_chars(b, s.data() + s.size(), v);
    return v;
}

bool Attribute::bool_value() const { return value == L"true"; }

Attribute* Node::find_attribute(const std::string& name)
{
    auto it = attributes_.find(name);
    return it == attributes_.end() ? nullptr : &it->second;
}

const Attribute* Node::find_attribute(const std::string& name) const
{
    auto it = attributes_.find(name);
    return it == attributes_.end() ? nullptr : &it->second;
}

Attribute& Node::add_attribute(const std::string& name, const std::wstring& value, int32_t order)
{
    auto [it, inserted] = attributes_.try_emplace(name);
    if (inserted)
        it->second = Attribute{name, value, order};
    return it->second;
}

Node::~Node()
{
    // A child whose last owner is this node hands its own children over before it goes, so no
    // destructor runs with children of its own left.
    std::vector<Ptr> pending = std::move(children_);
    while (!pending.empty()) {
        Ptr n = std::move(pending.back());
        pending.pop_back();
        if (n && n.use_count() == 1)
            for (Ptr& c : n->children_)
                pending.push_back(std::move(c));
    }
}

Node::Ptr Node::add_child(const std::string& name)
{
    children_.push_back(std::make_shared<Node>(name));
    return children_.back();
}

Document::Document(const std::string& file_name)
{
    if (!file_name.empty())
        load(file_name);
}

bool Document::load(const std::string& path)
{
    roots_.clear();
    utf8_ = 0;
    if (path.empty())
        return false;
    std::string p = path;
    std::replace(p.begin(), p.end(), '/', '\\');
    std::string bytes;
    if (!read_package_file(p, bytes))
        return false;

    const std::string original = bytes;
    pugi::xml_encoding encoding = pugi::encoding_utf8;
    bool recoded = false;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        utf8_ = 1;
    } else if (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0) {
        encoding = pugi::encoding_auto; // UTF-16 with its mark
    } else if (!declares_encoding(bytes, "utf-8")) {
        std::wstring w;
        if (to_wide(bytes.data(), static_cast<int>(bytes.size()), w, code_page_1251) >= 0)
            recoded = to_narrow(w.data(), static_cast<int>(w.size()), bytes, code_page_utf8) >= 0;
    }

    // References are replaced by the reader itself, which knows the format's own entities and
    // leaves a lone "&" as it is.
    pugi::xml_document doc;
    const pugi::xml_parse_result result =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_cdata | pugi::parse_eol, encoding);
    if (!read_whole(result)) {
        // Nothing of a file cut short or damaged is read: what could be read, saved again, would
        // write over the rest. The file is kept beside it as well.
        size_t offset = static_cast<size_t>(result.offset);
        if (recoded && offset <= bytes.size())
            offset = narrow(widen(bytes.substr(0, offset)), code_page_1251).size();
        keep_damaged_file(path, original, offset, result.description());
        utf8_ = 0;
        return false;
    }
    for (pugi::xml_node e : doc.children())
        if (e.type() == pugi::node_element)
            roots_.push_back(convert(e));
    return true;
}

std::string Document::to_bytes() const
{
    // Values escape what the code page lacks; names cannot, so a document with a name Windows-1251
    // cannot hold is written as UTF-8 (the name would become "?", no name character, and be lost).
    const bool utf8 = utf8_ != 0 || !names_fit(roots_, code_page_1251);
    const uint32_t code_page = utf8 ? code_page_utf8 : code_page_1251;
    std::string out;
    if (utf8)
        out += "\xEF\xBB\xBF";
    out += "<?xml version=\"1.0\"";
    if (!utf8)
        out += " encoding=\"windows-1251\"";
    out += "?>\r\n\r\n";
    for (const Node::Ptr& r : roots_)
        write_element(*r, code_page, out);
    return out;
}

bool Document::save(const std::string& path) const
{
    create_parent_folders(path);
    const std::string bytes = to_bytes();
    // Written beside the file and renamed over it, so a failed or interrupted write leaves the old
    // file as it was.
    return write_file_atomically(path, [&](const std::string& temp) {
        File f;
        if (!f.open(temp, file_write | file_create | file_binary))
            return false;
        // Written straight through (no buffer to flush); the atomic writer syncs the file.
        const bool ok = f.write(bytes.data(), static_cast<uint32_t>(bytes.size())) == bytes.size();
        return f.close() && ok;
    });
}

Node::Ptr Document::find(const std::string& path) const
{
    const std::vector<Node::Ptr>* list = &roots_;
    Node::Ptr found;
    for (const std::string& name : split_names(path, false)) {
        found = first_named(*list, name);
        if (!found)
            return nullptr;
        list = &found->children();
    }
    return found;
}

Node::Ptr Document::create(const std::string& path)
{
    std::vector<std::string> names = split_names(path, true);
    if (names.empty())
        return nullptr;
    std::vector<Node::Ptr>* list = &roots_;
    for (size_t i = 0; i + 1 < names.size(); ++i) {
        Node::Ptr n = first_named(*list, names[i]);
        if (!n) {
            list->push_back(std::make_shared<Node>(names[i]));
            n = list->back();
        }
        list = &n->children();
    }
    list->push_back(std::make_shared<Node>(names.back()));
    return list->back();
}

Node::Ptr Document::set_attribute(const std::string& path, const std::string& name, const std::wstring& value)
{
    Node::Ptr n = find(path);
    if (!n)
        n = create(path);
    if (n)
        n->add_attribute(name, value, static_cast<int32_t>(n->attributes().size()));
    return n;
}

bool Document::attribute(const std::string& path, const std::string& name, std::wstring& value) const
{
    Node::Ptr n = find(path);
    const Attribute* a = n ? n->find_attribute(name) : nullptr;
    if (!a)
        return false;
    value = a->value;
    return true;
}

void Document::remove_attribute(const std::string& path, const std::string& name)
{
    if (Node::Ptr n = find(path))
        n->attributes().erase(name);
}

std::string attribute_or_default(Document& doc, const std::string& element_path, const std::string& name,
                                 const std::string& fallback)
{
    if (Node::Ptr n = doc.find(element_path)) {
        std::string text;
        if (find_attribute(*n, name, text))
            return text;
    }
    set_attribute(doc, element_path, name, fallback);
    return fallback;
}

void set_attribute(Document& doc, const std::string& element_path, const std::string& name, const std::string& text)
{
    Node::Ptr n = doc.find(element_path);
    if (!n)
        n = doc.create(element_path);
    if (!n)
        return;
    n->attributes().erase(name);
    n->add_attribute(name, widen(text), INT32_MAX);
}

bool find_attribute(const Node& element, const std::string& name, std::string& out)
{
    const Attribute* a = element.find_attribute(name);
    if (!a)
        return false;
    out = narrow(a->value, code_page_utf8);
    return true;
}

} // namespace tovak::popcap::xml
