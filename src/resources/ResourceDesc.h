#pragma once
// A resource's type, path and options, identified by its key: type + "_f?_" + path + "_o?_" + options.
// Descriptors are compared by key only.
#include "tovak/BasicStrDup.h"

namespace tovak::resources {

struct ResourceDesc {
    BasicStrDup type;
    BasicStrDup path;
    BasicStrDup options;
    BasicStrDup key;

    ResourceDesc() = default; // all four empty
    ResourceDesc(const BasicStrDup& type, const BasicStrDup& path, const BasicStrDup& options)
        : type(type), path(path), options(options), key(make_key(type, path, options))
    {}
    explicit ResourceDesc(const BasicStrDup& key) : key(key) {} // for look-ups and removals by key

    static BasicStrDup make_key(const BasicStrDup& type, const BasicStrDup& path, const BasicStrDup& options)
    {
        return BasicStrDup(type.str() + "_f?_" + path.str() + "_o?_" + options.str());
    }

    struct KeyLess {
        bool operator()(const ResourceDesc& a, const ResourceDesc& b) const { return BasicStrDup::less(a.key, b.key); }
    };
};

} // namespace tovak::resources
