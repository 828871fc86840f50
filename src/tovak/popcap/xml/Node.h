#pragma once
// An element of a node document: a name, one text, attributes that remember the order in which they
// were added, and child elements held by shared pointer.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap::xml {

struct Attribute {
    std::string name;
    std::wstring value;
    int32_t order = 0; // hand-made attributes use 2147483647: written after all others

    const wchar_t* c_str() const { return value.c_str(); }
    int int_value() const; // leading decimal digits with an optional sign; 0 when none
    float float_value() const;
    bool bool_value() const; // exactly "true"
    void set_value(const std::wstring& v) { value = v; }
};

class Node {
public:
    using Ptr = std::shared_ptr<Node>;
    using AttributeMap = std::map<std::string, Attribute>;

    explicit Node(std::string name = {}) : name_(std::move(name)) {}
    // Releases deep trees without recursion.
    ~Node();
    Node(const Node&) = default;
    Node& operator=(const Node&) = default;

    std::string& name() { return name_; }
    const std::string& name() const { return name_; }
    std::wstring& text() { return text_; }
    const std::wstring& text() const { return text_; }
    AttributeMap& attributes() { return attributes_; }
    const AttributeMap& attributes() const { return attributes_; }
    std::vector<Ptr>& children() { return children_; }
    const std::vector<Ptr>& children() const { return children_; }

    Attribute* find_attribute(const std::string& name);
    const Attribute* find_attribute(const std::string& name) const;
    // Inserts an attribute unless one of that name exists (whose value then stays); returns it.
    Attribute& add_attribute(const std::string& name, const std::wstring& value, int32_t order);
    Ptr add_child(const std::string& name);

private:
    std::string name_;
    std::wstring text_;
    AttributeMap attributes_;
    std::vector<Ptr> children_;
};

} // namespace tovak::popcap::xml
