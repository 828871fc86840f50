#pragma once
// A resource loader for loading tests: every resource loads at once and the paths asked for are
// counted; the picture "b.png" fails to load.
#include "resources/Resource.h"
#include "resources/ResourceLoader.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

struct FailingPictureLoader : tovak::resources::ResourceLoader {
    struct Loaded : tovak::resources::Resource {
        Loaded(const std::string& path, const std::string& options)
            : Resource(tovak::BasicStrDup(path), tovak::BasicStrDup(options)), failed(path == "b.png")
        {}
        bool is_empty() const override { return failed; }
        bool failed;
    };
    std::shared_ptr<tovak::resources::Resource> create(const std::string& path, const std::string& options) override
    {
        paths.push_back(path);
        return std::make_shared<Loaded>(path, options);
    }
    std::vector<std::string> paths;
};

} // namespace testsupport
