/*
 * Loads a file into a pugixml document, saves it in the encoding it was read in, and finds or
 * builds elements by path. load sets document_ and encoding_, and save writes from both, falling
 * back to UTF-8 when no encoding is known. The path functions work on node handles into the
 * reader's tree, so what they change goes into the next save, and a null handle stands for an
 * element not found or not made. create_element_path follows plain names, while
 * create_selected_path adds elements until an XPath selection matches.
 */
#include "tovak/popcap/xml/PugiXmlNodeReader.h"

#include "tovak/File.h"
#include "tovak/FilePlacement.h"
#include "tovak/LogChannel.h"
#include "tovak/StandardErrors.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/xml/xml_local.h"

#include <cstdlib>
#include <sstream>
#include <vector>

namespace tovak::popcap::xml {

namespace {

std::vector<std::string> split_names(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return split_at(path, '/');
}

// Collects the writer's output, so that a failed file write is seen before anything is replaced.
struct StringWriter : pugi::xml_writer {
    std::string bytes;
    void write(const void* data, size_t size) override { bytes.append(static_cast<const char*>(data), size); }
};

// Bytes in one code unit; save uses it to repeat a whole line feed in the document's encoding.
size_t code_unit_size(pugi::xml_encoding encoding)
{
    switch (encoding) {
    case pugi::encoding_utf16_le:
    case pugi::encoding_utf16_be:
    case pugi::encoding_utf16:
    case pugi::encoding_wchar: return 2; // wchar_t of the stored files is UTF-16
    case pugi::encoding_utf32_le:
    case pugi::encoding_utf32_be:
    case pugi::encoding_utf32: return 4;
    default: return 1;
    }
}

bool is_text(const pugi::xml_node& node) { return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata; }

// The texts that are followed directly by another text of the same element. The reader drops
// comments and instructions, so a text split by one reads as two (an element's value is its first
// text) but would be written as one.
class TextSplits : public pugi::xml_tree_walker {
public:
    bool for_each(pugi::xml_node& node) override
    {
        // After the last sibling next_sibling() gives a null node, which is no text. Of three
        // texts in a row, the first two are found.
        if (is_text(node) && is_text(node.next_sibling()))
            found.push_back(node);
        return true;
    }
    std::vector<pugi::xml_node> found;
};

} // namespace

PugiXmlNodeReader::PugiXmlNodeReader(const std::string& file_name)
{
    if (!file_name.empty())
        load(file_name);
}

// A file that cannot be read also gives true, with an empty document and no encoding. False is
// returned only for the saved form of an empty tree, and only when empty_allowed is set; without
// it, that form is handled like the other parse failures, which are logged and passed to
// throw_runtime_error.
bool PugiXmlNodeReader::load(const std::string& file_name, bool empty_allowed)
{
    pugi::xml_parse_result result;
    result.status = pugi::status_internal_error;
    result.offset = 0;
    result.encoding = pugi::encoding_auto;

    std::string bytes;
    bool empty_document = false;
    if (!read_package_file(file_name, bytes)) {
        result.status = pugi::status_file_not_found;
    } else {
        // The old tree is dropped before the parse, so a failed parse does not bring it back,
        // while encoding_ then still has its former value.
        document_.reset();
        result = document_.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
        // What an empty tree was once saved as; nothing else without an element is whole.
        empty_document =
            result.status == pugi::status_no_document_element && bytes == "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n\n";
    }

    if (result.status == pugi::status_file_not_found) {
        document_.reset();
        encoding_ = pugi::encoding_auto;
    } else if (result.status == pugi::status_ok) {
        encoding_ = result.encoding;
    } else if (empty_document && empty_allowed) {
        document_.reset();
        encoding_ = pugi::encoding_auto;
        return false;
    } else {
        std::ostringstream text;
        text << "Error loading " << file_name << " error offset: " << result.offset
             << " error description: " << result.description();
        if (auto s = logs::error().stream())
            s << text.str() << std::endl;
        throw_runtime_error(
            SourceLocation{"src/tovak/popcap/PugiXmlNodeReader", 189, "tovak::popcap::xml::PugiXmlNodeReader::load"},
            text.str());
    }
    return true;
}

bool PugiXmlNodeReader::save(const std::string& file_name) const
{
    const pugi::xml_encoding encoding = encoding_ == pugi::encoding_auto ? pugi::encoding_utf8 : encoding_;
    bool has_declaration = false;
    for (pugi::xml_node n = document_.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_declaration)
            has_declaration = true;

    // Where texts lie side by side, an empty comment between them keeps them apart in the file, so
    // the document reads back as it was read.
    const pugi::xml_document* written = &document_;
    pugi::xml_document kept_apart;
    TextSplits splits;
    root().traverse(splits);
    if (!splits.found.empty()) {
        // save must leave document_ unchanged, so the comments go into a copy. The copy is
        // searched anew because the nodes in `splits` belong to document_.
        kept_apart.reset(document_);
        TextSplits copied;
        kept_apart.traverse(copied);
        // The walk is finished before the first comment goes in, so it does not meet its own
        // insertions. Texts a, b, c get a comment after a and one after b.
        for (pugi::xml_node text : copied.found)
            text.parent().insert_child_after(pugi::node_comment, text);
        written = &kept_apart;
    }

    StringWriter out;
    // pugixml's default parse keeps no declaration, so a loaded document takes the second branch
    // unless one was added to it since.
    if (has_declaration) {
        written->save(out, "  ", pugi::format_indent | pugi::format_write_bom, encoding);
    } else {
        // The declaration line and the empty line after it, in the document's encoding.
        pugi::xml_document head;
        head.append_child(pugi::node_declaration).append_attribute("version") = "1.0";
        head.save(out, "  ", pugi::format_indent | pugi::format_write_bom, encoding);
        const size_t unit = code_unit_size(encoding);
        // The head ends in one line feed, and its last unit is copied: the byte 0A in UTF-8, the
        // pair 0A 00 in little-endian UTF-16. Copying a single byte there would shift all the text
        // after it.
        if (out.bytes.size() >= unit)
            out.bytes.append(out.bytes, out.bytes.size() - unit, unit); // the line feed once more
        // No byte order mark this time, as the head already wrote it, and no declaration, which
        // pugixml would otherwise add by itself.
        written->save(out, "  ", pugi::format_indent | pugi::format_no_declaration, encoding);
    }

    File file;
    if (!file.open(file_name, file_write | file_create | file_binary))
        return false;
    bool ok = true;
    size_t done = 0;
    while (ok && done < out.bytes.size()) {
        // The count given to write has 32 bits, so the output goes out in pieces of at most 1 MiB;
        // 2.5 MiB takes three writes. A short write ends the loop.
        const size_t chunk = std::min<size_t>(out.bytes.size() - done, 1u << 20);
        ok = file.write(out.bytes.data() + done, static_cast<uint32_t>(chunk)) == chunk;
        done += chunk;
    }
    // flush and close stand first in their conditions, so both run even after a failed write, and
    // a failure of either makes the result false.
    ok = file.flush() && ok;
    return file.close() && ok;
}

// path_ is one string reused for the whole walk, and ends_[d] is its length at depth d. After
// "/a/b", with ends_ at 2 and 4, a sibling c at depth 1 cuts path_ back to 2 and gives "/a/c".
// Parents are visited before their children, so ends_[d - 1] is already set.
bool ElementPathWalker::for_each(pugi::xml_node& node)
{
    if (node.type() != pugi::node_element)
        return true;
    const size_t d = size_t(depth());
    ends_.resize(d + 1);
    path_.resize(d == 0 ? 0 : ends_[d - 1]);
    path_ += '/';
    path_ += node.name();
    ends_[d] = path_.size();
    element(node, path_);
    return true;
}

pugi::xml_node element_at(const PugiXmlNodeReader& reader, const std::string& path)
{
    return reader.root().first_element_by_path(path.c_str(), '/');
}

// `value` is written only on success; an attribute that is present but empty succeeds with an
// empty string.
bool attribute_at(const PugiXmlNodeReader& reader, const std::string& path, const std::string& name, std::string& value)
{
    const pugi::xml_node element = element_at(reader, path);
    if (!element)
        return false;
    const pugi::xml_attribute a = element.attribute(name.c_str());
    if (!a)
        return false;
    value = a.value();
    return true;
}

// The reader is const, but the handle still edits its tree. A missing element or attribute changes
// nothing.
void remove_attribute_at(const PugiXmlNodeReader& reader, const std::string& path, const std::string& name)
{
    pugi::xml_node element = element_at(reader, path);
    if (element)
        element.remove_attribute(name.c_str());
}

pugi::xml_node append_element(pugi::xml_node node, const std::string& name) { return node.append_child(name.c_str()); }

// On the way the first child of each name is reused, but the last name is appended even beside one
// of the same name: "a/b" made twice leaves one a with two b. An empty name gives a null node, and
// elements made before it stay in the tree.
pugi::xml_node create_element_path(PugiXmlNodeReader& reader, const std::string& path)
{
    const std::vector<std::string> names = split_names(path);
    pugi::xml_node current = reader.root();
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        if (name.empty())
            return {};
        if (i + 1 == names.size())
            return current.append_child(name.c_str());
        pugi::xml_node next = current.child(name.c_str());
        current = next ? next : current.append_child(name.c_str());
    }
    return {};
}

pugi::xml_node create_attribute_at(PugiXmlNodeReader& reader, const std::string& path, const std::string& name,
                                   const std::string& value)
{
    // Looked up first, so that an existing element is used; create_element_path alone would append
    // another.
    pugi::xml_node element = element_at(reader, path);
    if (!element)
        element = create_element_path(reader, path);
    if (element)
        element.append_attribute(name.c_str()) = value.c_str();
    return element;
}

// The new attribute goes to the end of the list, so a replaced one does not keep its place. Where
// there was none, the removal does nothing.
void replace_attribute(pugi::xml_node node, const std::string& name, const std::string& value)
{
    node.remove_attribute(name.c_str());
    node.append_attribute(name.c_str()) = value.c_str();
}

// Each name lengthens `query`, which is selected from the root again, so the conditions of earlier
// names still apply. With one b under a, "a/b[3]" fails twice, appending a b each time, and then
// selects the third. A query that cannot be evaluated ends the work before its name is appended.
pugi::xml_node create_selected_path(PugiXmlNodeReader& reader, const std::string& path)
{
    const std::vector<std::string> names = split_names(path);
    pugi::xml_node current = reader.root();
    std::string query;
    for (const std::string& name : names) {
        if (name.empty())
            return {};
        if (!query.empty())
            query += '/';
        query += name;

        // The bare name, and how many appends can make the selection match: the position for
        // "name[n]", one for any other selection (which an appended element may never satisfy).
        std::string bare = name;
        long appends_allowed = 1;
        const size_t open = name.rfind('['), close = name.rfind(']');
        if (open != std::string::npos && close != std::string::npos && open < close) {
            bare = name.substr(0, open) + name.substr(close + 1);
            const std::string inside = name.substr(open + 1, close - open - 1);
            char* end = nullptr;
            // Only a whole number from 1 up counts as a position; "last()" or "@x" stops strtol at
            // once and leaves the limit at one.
            const long n = std::strtol(inside.c_str(), &end, 10);
            if (!inside.empty() && *end == '\0' && n >= 1)
                appends_allowed = n;
        }
        if (bare.empty())
            return {};

        const pugi::xml_node parent = current;
        for (long appended = 0;; ++appended) {
            pugi::xpath_node selected;
            try {
                selected = reader.root().select_node(query.c_str());
            } catch (const pugi::xpath_exception&) {
                return {}; // not a query pugixml can evaluate
            }
            if (selected) {
                // A selected attribute has no node and leaves `current` null, so a later name that
                // would need an append ends at the `!parent` test.
                current = selected.node() ? selected.node() : pugi::xml_node();
                break;
            }
            // Tested after the selection, so the last permitted append still gets its try.
            // Elements appended before giving up stay in the tree.
            if (appended == appends_allowed || !parent)
                return {};
            if (!pugi::xml_node(parent).append_child(bare.c_str()))
                return {};
        }
    }
    return current;
}

} // namespace tovak::popcap::xml
