#pragma once
// "NamedProperties" as scripts see it: the named set of text parameters that actions and script
// callbacks exchange. Copies copy the name and every parameter.
#include "resources/NamedProperties.h"

#include <string>

namespace tovak::popcap_game {

class LuaNamedProperties {
public:
    LuaNamedProperties() = default;
    explicit LuaNamedProperties(const std::string& name) : properties_(BasicStrDup(name)) {}
    explicit LuaNamedProperties(NamedProperties properties) : properties_(std::move(properties)) {}

    std::string name() const { return properties_.name.str(); }
    std::string string(const std::string& key) const; // empty when absent
    float number(const std::string& key) const;       // as atof reads the text; 0 when absent
    bool boolean(const std::string& key) const;       // exactly "true"
    void set_value(const std::string& key, const std::string& value);

    const NamedProperties& properties() const { return properties_; }

private:
    NamedProperties properties_;
};

} // namespace tovak::popcap_game
