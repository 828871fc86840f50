#pragma once
// The value type an attribute was read as ("string", "integer", "float", "bool", "color",
// "position", "dimensions"), for the property editor's choice of control.
#include <string>

namespace tovak::properties {

class PropertyView {
public:
    explicit PropertyView(std::string type_name) : type_name_(std::move(type_name)) {}
    virtual ~PropertyView() = default;
    const std::string& type_name() const { return type_name_; }

private:
    std::string type_name_;
};

} // namespace tovak::properties
