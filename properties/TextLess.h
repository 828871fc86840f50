#pragma once
// The byte order of interned texts (the order of BasicStrDup::less) in one pass: equal handles
// compare at once, others through strcmp, which compares bytes as unsigned characters.
#include "tovak/BasicStrDup.h"

#include <cstring>

namespace tovak::properties {

struct TextLess {
    bool operator()(const BasicStrDup& a, const BasicStrDup& b) const
    {
        return a != b && std::strcmp(a.c_str(), b.c_str()) < 0;
    }
};

} // namespace tovak::properties
