#pragma once
// A pugixml document read through the package file system and written back in the encoding it was
// read in, with the path functions that address its elements by "/"-separated names.
#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace tovak::popcap::xml {

class PugiXmlNodeReader {
public:
    // Loads the file when the name is not empty; a parse error escapes as load's error.
    explicit PugiXmlNodeReader(const std::string& file_name = {});
    PugiXmlNodeReader(const PugiXmlNodeReader&) = delete;
    PugiXmlNodeReader& operator=(const PugiXmlNodeReader&) = delete;

    // True, also for a missing file (empty document, encoding automatic). A file that does not
    // parse logs and raises "Error loading <file> error offset: <n> error description: <text>".
    // With `empty_allowed`, a file that is exactly the mark, the declaration and two line feeds
    // (as an empty property tree was once saved) leaves an empty document and answers false
    // instead of raising; any other file without an element, an empty one included, raises.
    bool load(const std::string& file_name, bool empty_allowed = false);
    // Writes the document: byte-order mark, a declaration line and an empty line unless the
    // document has its own declaration, then two-space indentation. True when all was written.
    bool save(const std::string& file_name) const;

    pugi::xml_node root() const { return document_; } // the document node
    pugi::xml_document& document() { return document_; }
    pugi::xml_encoding encoding() const { return encoding_; }
    void set_encoding(pugi::xml_encoding encoding) { encoding_ = encoding; }

private:
    pugi::xml_document document_;
    pugi::xml_encoding encoding_ = pugi::encoding_auto;
};

// Walks the elements below a node in document order without recursion (pugixml's walk keeps its
// own place), so that files of any depth are walked whole. Each element comes with its path: the
// names of its ancestors below the start node and its own, each after a "/" ("/root/menu").
class ElementPathWalker : public pugi::xml_tree_walker {
public:
    bool for_each(pugi::xml_node& node) final;

protected:
    virtual void element(const pugi::xml_node& node, const std::string& path) = 0;

private:
    std::string path_;
    std::vector<size_t> ends_; // per depth: where the path of the element open at that depth ends
};

// The first element of the path below the document node; empty when absent.
pugi::xml_node element_at(const PugiXmlNodeReader& reader, const std::string& path);
bool attribute_at(const PugiXmlNodeReader& reader, const std::string& path, const std::string& name,
                  std::string& value);
void remove_attribute_at(const PugiXmlNodeReader& reader, const std::string& path, const std::string& name);
pugi::xml_node append_element(pugi::xml_node node, const std::string& name);
// Goes to the first child element of each name but the last, appending missing ones, and always
// appends the last; empty when a name is empty ("\" counts as "/").
pugi::xml_node create_element_path(PugiXmlNodeReader& reader, const std::string& path);
// The element at the path, appended when absent; never looks for an attribute of the same name.
pugi::xml_node create_attribute_at(PugiXmlNodeReader& reader, const std::string& path, const std::string& name,
                                   const std::string& value);
// Removes the attribute and appends it again, last, with the value.
void replace_attribute(pugi::xml_node node, const std::string& name, const std::string& value);
// Like create_element_path, with names that may carry a 1-based position ("item[3]"): elements of
// that name are appended until the position exists. Empty when a name is empty.
pugi::xml_node create_selected_path(PugiXmlNodeReader& reader, const std::string& path);

} // namespace tovak::popcap::xml
