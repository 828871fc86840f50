#pragma once
// The node document: root elements read from a file (mounted packages first, then the disk), looked
// up and built by "/"-separated paths, and written back in a fixed layout in Windows-1251 or, when
// the file read began with the UTF-8 mark, in UTF-8.
#include "tovak/popcap/xml/Node.h"

#include <string>
#include <vector>

namespace tovak::popcap::xml {

class Document {
public:
    explicit Document(const std::string& file_name = {});

    // False (and empty) when the file cannot be read, or does not parse whole (logged with the
    // error's offset; a file on disk is kept as "<path>.bad").
    bool load(const std::string& path);
    bool save(const std::string& path) const;

    Node::Ptr find(const std::string& path) const;
    Node::Ptr create(const std::string& path);
    Node::Ptr set_attribute(const std::string& path, const std::string& name, const std::wstring& value);
    bool attribute(const std::string& path, const std::string& name, std::wstring& value) const;
    void remove_attribute(const std::string& path, const std::string& name);

    std::vector<Node::Ptr>& roots() { return roots_; }
    const std::vector<Node::Ptr>& roots() const { return roots_; }
    int utf8() const { return utf8_; }
    void set_utf8(int on) { utf8_ = on ? 1 : 0; }

    // The exact bytes save would write.
    std::string to_bytes() const;

private:
    std::vector<Node::Ptr> roots_;
    int utf8_ = 0;
};

// The attribute operations the publisher settings use, over the document's first root.
std::string attribute_or_default(Document& doc, const std::string& element_path, const std::string& name,
                                 const std::string& fallback);
void set_attribute(Document& doc, const std::string& element_path, const std::string& name, const std::string& text);
bool find_attribute(const Node& element, const std::string& name, std::string& out);

} // namespace tovak::popcap::xml
