#pragma once
// Offers a variant of a resource path (a language or quality folder) to try before the path itself.
#include <string>

namespace tovak::resources {

class PathLocalizer {
public:
    virtual ~PathLocalizer() = default;
    virtual std::string localize(const std::string& path) const = 0;
};

} // namespace tovak::resources
