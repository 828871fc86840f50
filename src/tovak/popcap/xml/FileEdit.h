#pragma once
// An XML file changed in place: its bytes are read once, its elements found in them, and the
// changes made (an element removed, an attribute's value set) are made to those bytes alone, so
// that what was not meant to change (comments, layout, the order of elements and attributes,
// empty elements, the header) stays as it was.
#include "tovak/popcap/xml/Document.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace tovak::popcap::xml {

class FileEdit {
public:
    struct Attribute {
        std::string name;
        size_t value_begin = 0, value_end = 0; // the value's bytes, between its quotes
        char quote = '"';
    };
    struct Element {
        std::string name;
        size_t begin = 0, end = 0; // from its "<" to after the ">" that ends it
        size_t parent = npos;
        std::vector<size_t> children;
        std::vector<Attribute> attributes;
    };
    static constexpr size_t npos = static_cast<size_t>(-1);

    // Reads the file through the packages as the node document does and finds its elements; false
    // when it is missing, in UTF-16 or its tags do not nest.
    bool load(const std::string& path);
    // The same file's elements from bytes already read.
    bool parse(std::string bytes);

    const std::vector<Element>& elements() const { return elements_; } // in document order
    // The top-level elements.
    std::vector<size_t> roots() const;

    void remove(size_t element);
    // Sets the value of an attribute the element has; false when it has none of that name.
    bool set_attribute(size_t element, const std::string& name, const std::string& value);
    bool changed() const { return !removed_.empty() || !values_.empty(); }

    // The bytes with the changes made.
    std::string bytes() const;
    // Writes them (through a file beside it); false when that failed.
    bool save(const std::string& path) const;

    // Ties each element of a document loaded from the same file to its element here; false when
    // their trees differ. `apply_removals` then removes here every tied element that is no longer
    // in the document.
    bool tie(const Document& doc);
    void apply_removals(const Document& doc);

private:
    bool removed_above(size_t element) const;

    std::string bytes_;
    std::vector<Element> elements_;
    std::vector<size_t> removed_;
    std::map<std::pair<size_t, size_t>, std::string> values_; // (element, attribute) → new value
    std::vector<std::pair<Node::Ptr, size_t>> tied_;          // held, so no address is used again
};

} // namespace tovak::popcap::xml
