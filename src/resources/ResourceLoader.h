#pragma once
// Creates the resources of one type. Registered with the resource manager under the type's name.
// create runs on the main thread and on the loading threads at once, so it must allow that.
#include "resources/Resource.h"

#include <memory>
#include <string>
#include <vector>

namespace tovak::resources {

class ResourceLoader {
public:
    virtual ~ResourceLoader() = default;
    // A new resource, never null: a failed load gives an empty resource.
    virtual std::shared_ptr<Resource> create(const std::string& path, const std::string& options) = 0;
    // The files a load of the path reads, any one of which makes it worth trying; empty when the
    // loader cannot say, and then the load is tried whether or not a file is there.
    virtual std::vector<std::string> files_of(const std::string&) const { return {}; }
};

} // namespace tovak::resources
