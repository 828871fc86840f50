/*
 * Finds the elements and attribute values of an XML text as byte offsets, collects removals and
 * new values as pending changes, and splices them into a copy of the original bytes when the
 * result is asked for. parse, or load which calls it, must come first: it replaces the bytes,
 * drops earlier changes and gives the element indices that later calls take. To carry removals
 * over from a node document, tie pairs the two trees while they still match, the document is then
 * changed, and apply_removals turns the missing nodes into removals here.
 */
#include "tovak/popcap/xml/FileEdit.h"

#include "tovak/FilePlacement.h"
#include "tovak/popcap/xml/xml_local.h"

#include <algorithm>
#include <set>

namespace tovak::popcap::xml {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Of the two quotes, only the one that encloses the value is replaced: between double quotes, 5" &
// 6' becomes 5&quot; &amp; 6'.
std::string escaped(const std::string& value, char quote)
{
    std::string out;
    for (char c : value) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == quote)
            out += quote == '"' ? "&quot;" : "&apos;";
        else
            out += c;
    }
    return out;
}

} // namespace

bool FileEdit::load(const std::string& path)
{
    // Read as the node document reads it.
    std::string p = path;
    std::replace(p.begin(), p.end(), '/', '\\');
    std::string bytes;
    return read_package_file(p, bytes) && parse(std::move(bytes));
}

// One pass over the markup; `next` is where the construct at `i` ends, and npos means that it
// never does, which fails the parse. The open elements need no stack, because `open` names the
// innermost one and the parent links lead outwards. Changes and ties hold indices into elements_,
// so they are cleared with it. After false, elements_ keeps what was found before the failure.
bool FileEdit::parse(std::string bytes)
{
    bytes_ = std::move(bytes);
    elements_.clear();
    removed_.clear();
    values_.clear();
    tied_.clear();
    // The scan compares single bytes, which needs markup characters of one byte each, so both
    // UTF-16 marks are turned away.
    if (bytes_.compare(0, 2, "\xFF\xFE") == 0 || bytes_.compare(0, 2, "\xFE\xFF") == 0)
        return false;
    const std::string& b = bytes_;
    const size_t n = b.size();
    size_t open = npos; // the innermost element not yet ended
    auto skip_to = [&](size_t from, const char* end) {
        const size_t at = b.find(end, from);
        return at == std::string::npos ? npos : at + std::char_traits<char>::length(end);
    };
    for (size_t i = 0; i < n;) {
        if (b[i] != '<') {
            ++i;
            continue;
        }
        size_t next;
        // The longer openings are tested first: a comment and a CDATA section also begin with
        // "<!", and the markup characters inside them must not be read as tags.
        if (b.compare(i, 4, "<!--") == 0) {
            next = skip_to(i + 4, "-->");
        } else if (b.compare(i, 9, "<![CDATA[") == 0) {
            next = skip_to(i + 9, "]]>");
        } else if (b.compare(i, 2, "<?") == 0) {
            next = skip_to(i + 2, "?>");
        } else if (b.compare(i, 2, "<!") == 0) {
            // A document type, with the declarations in its brackets.
            int depth = 0;
            next = npos;
            for (size_t k = i + 2; k < n; ++k) {
                if (b[k] == '[')
                    ++depth;
                else if (b[k] == ']')
                    --depth;
                else if (b[k] == '>' && depth <= 0) {
                    next = k + 1;
                    break;
                }
            }
        } else if (b.compare(i, 2, "</") == 0) {
            next = skip_to(i + 2, ">");
            if (open == npos || next == npos)
                return false;
            // Until now `end` lay after the start tag; from here it takes in the content and the
            // end tag too.
            elements_[open].end = next;
            open = elements_[open].parent;
        } else {
            Element e;
            e.begin = i;
            e.parent = open;
            size_t k = i + 1;
            while (k < n && !is_space(b[k]) && b[k] != '/' && b[k] != '>')
                ++k;
            e.name = b.substr(i + 1, k - i - 1);
            bool empty = false;
            next = npos;
            while (k < n) {
                if (is_space(b[k])) {
                    ++k;
                } else if (b[k] == '/' || b[k] == '>') {
                    // A "/" makes the element empty: it never becomes `open`, and its end stays
                    // after this tag.
                    empty = b[k] == '/';
                    const size_t close = b.find('>', k);
                    if (close != std::string::npos)
                        next = close + 1;
                    break;
                } else {
                    Attribute a;
                    const size_t name_begin = k;
                    while (k < n && !is_space(b[k]) && b[k] != '=')
                        ++k;
                    a.name = b.substr(name_begin, k - name_begin);
                    while (k < n && (is_space(b[k]) || b[k] == '='))
                        ++k;
                    // An attribute without a quoted value fails the parse, as no quotes would
                    // bound the range that a new value replaces.
                    if (k >= n || (b[k] != '"' && b[k] != '\''))
                        return false;
                    a.quote = b[k];
                    // The range leaves out both quotes: with x="1" starting at byte 3 it is 6 to
                    // 7. For an empty value both ends are equal, and a new value is then purely
                    // inserted.
                    a.value_begin = k + 1;
                    const size_t end = b.find(a.quote, a.value_begin);
                    if (end == std::string::npos)
                        return false;
                    a.value_end = end;
                    e.attributes.push_back(std::move(a));
                    k = end + 1;
                }
            }
            if (next == npos || e.name.empty())
                return false;
            // Parents and children are linked by index, not by pointer, because elements_ may move
            // its contents as it grows.
            const size_t index = elements_.size();
            if (open != npos)
                elements_[open].children.push_back(index);
            e.end = next;
            elements_.push_back(std::move(e));
            if (!empty)
                open = index;
        }
        if (next == npos)
            return false;
        i = next;
    }
    // An element still open here has no end tag.
    return open == npos;
}

std::vector<size_t> FileEdit::roots() const
{
    std::vector<size_t> out;
    for (size_t i = 0; i < elements_.size(); ++i)
        if (elements_[i].parent == npos)
            out.push_back(i);
    return out;
}

// Only notes the index; the cut is made in bytes(). An index that is out of range or already noted
// is ignored, so no element is cut twice.
void FileEdit::remove(size_t element)
{
    if (element < elements_.size() && std::find(removed_.begin(), removed_.end(), element) == removed_.end())
        removed_.push_back(element);
}

bool FileEdit::set_attribute(size_t element, const std::string& name, const std::string& value)
{
    if (element >= elements_.size())
        return false;
    const std::vector<Attribute>& attributes = elements_[element].attributes;
    for (size_t a = 0; a < attributes.size(); ++a)
        if (attributes[a].name == name) {
            // Escaped for the quote the file already uses, since that quote stays in place. A
            // second call for the same attribute overwrites the first value.
            values_[{element, a}] = escaped(value, attributes[a].quote);
            return true;
        }
    return false;
}

// Looks at the ancestors only, so a caller that also cares about the element itself must search
// removed_ as well. The index has to be valid.
bool FileEdit::removed_above(size_t element) const
{
    for (size_t at = elements_[element].parent; at != npos; at = elements_[at].parent)
        if (std::find(removed_.begin(), removed_.end(), at) != removed_.end())
            return true;
    return false;
}

std::string FileEdit::bytes() const
{
    // Each change as the range of bytes it replaces; a removed element takes its whole lines
    // when nothing else stands on them.
    struct Change {
        size_t begin, end;
        std::string text;
    };
    std::vector<Change> changes;
    const std::string& b = bytes_;
    for (size_t element : removed_) {
        // The ancestor's range already contains this one.
        if (removed_above(element))
            continue;
        size_t begin = elements_[element].begin, end = elements_[element].end;
        size_t line_begin = begin;
        while (line_begin > 0 && (b[line_begin - 1] == ' ' || b[line_begin - 1] == '\t'))
            --line_begin;
        size_t line_end = end;
        while (line_end < b.size() && (b[line_end] == ' ' || b[line_end] == '\t'))
            ++line_end;
        // Blanks and a carriage return after the element count as part of its line. An element at
        // bytes 2 to 6, indented by two spaces and followed by "\r\n", gives line_begin 0 and
        // line_end 7, and the range to cut grows to 0 to 8.
        if (line_end < b.size() && b[line_end] == '\r')
            ++line_end;
        const bool line_ends = line_end == b.size() || b[line_end] == '\n';
        if ((line_begin == 0 || b[line_begin - 1] == '\n') && line_ends) {
            begin = line_begin;
            // On a last line without a line feed there is no further byte to take.
            end = line_end < b.size() ? line_end + 1 : line_end;
        }
        changes.push_back({begin, end, {}});
    }
    for (const auto& [at, text] : values_) {
        const auto [element, attribute] = at;
        if (std::find(removed_.begin(), removed_.end(), element) != removed_.end() || removed_above(element))
            continue;
        const Attribute& a = elements_[element].attributes[attribute];
        changes.push_back({a.value_begin, a.value_end, text});
    }
    // Removals and values come from separate lists, so they are put in byte order for the single
    // copying pass below.
    std::sort(changes.begin(), changes.end(), [](const Change& x, const Change& y) { return x.begin < y.begin; });
    std::string out;
    size_t from = 0;
    for (const Change& c : changes) {
        // `from` must not move back: a change that starts inside a stretch already replaced is
        // skipped, which also keeps the length below from wrapping around.
        if (c.begin < from)
            continue;
        out.append(b, from, c.begin - from);
        out += c.text;
        from = c.end;
    }
    out.append(b, from, std::string::npos);
    return out;
}

// The original bytes and the pending changes stay as they are, so more changes can follow and a
// later save starts from the same offsets.
bool FileEdit::save(const std::string& path) const { return write_file_atomically(path, bytes()); }

// Pairs nodes and elements by position, requiring equal numbers of children at each level. Call it
// after the document is loaded and before it is changed. A mismatch drops the ties made so far, so
// that apply_removals then removes nothing.
bool FileEdit::tie(const Document& doc)
{
    tied_.clear();
    // Both trees side by side, without recursion: the document's nodes and the elements here.
    std::vector<std::pair<const std::vector<Node::Ptr>*, std::vector<size_t>>> pending;
    pending.emplace_back(&doc.roots(), roots());
    while (!pending.empty()) {
        auto [nodes, elements] = std::move(pending.back());
        pending.pop_back();
        if (nodes->size() != elements.size()) {
            tied_.clear();
            return false;
        }
        for (size_t i = 0; i < elements.size(); ++i) {
            tied_.emplace_back((*nodes)[i], elements[i]);
            pending.emplace_back(&(*nodes)[i]->children(), elements_[elements[i]].children);
        }
    }
    return true;
}

// A tied node that can no longer be reached from the roots was taken out. One that was only moved
// is still found and kept, and nodes added since have no tie and are passed over. When a whole
// branch is gone, each of its elements is noted, and bytes() cuts the outermost one once.
void FileEdit::apply_removals(const Document& doc)
{
    std::set<const Node*> present;
    std::vector<const Node*> pending;
    for (const Node::Ptr& root : doc.roots())
        pending.push_back(root.get());
    while (!pending.empty()) {
        const Node* node = pending.back();
        pending.pop_back();
        present.insert(node);
        for (const Node::Ptr& child : node->children())
            pending.push_back(child.get());
    }
    for (const auto& [node, element] : tied_)
        if (!present.count(node.get()))
            remove(element);
}

} // namespace tovak::popcap::xml
