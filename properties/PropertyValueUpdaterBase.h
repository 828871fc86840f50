#pragma once
// Applies an attribute's text to a place in a program object, once when the object reads the
// attribute and again on every change of it.
#include <memory>
#include <string>

namespace tovak::properties {

class PropertyValueUpdaterBase {
public:
    virtual ~PropertyValueUpdaterBase() = default;
    virtual void apply(const std::string& /*text*/) {}
};

using PropertyValueUpdaterPtr = std::shared_ptr<PropertyValueUpdaterBase>;

} // namespace tovak::properties
