#pragma once
// A resource loader for loading tests: every resource loads at once and the paths asked for are
// counted; the picture "b.png" fails to load.
#include "resources/GroupResourceManager.h"
#include "resources/Resource.h"
#include "resources/ResourceLoader.h"
#include "resources/ResourceLookup.h"

#include <memory>
#include <optional>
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

// A manager without loading threads, installed as the program's, with a group "level" of the
// pictures "a.png", "b.png" (which fails) and "c.png" asked for. Its planning is held, so that only
// the asked-for loads are pending.
struct ThreadlessPictureManager {
    ThreadlessPictureManager()
    {
        using tovak::BasicStrDup;
        planning_held.emplace(grm);
        grm.register_loader(BasicStrDup("img"), loader);
        grm.set_thread_count(0);
        grm.start("", "", 1);
        tovak::resources::Group level{BasicStrDup("level")};
        for (const char* path : {"a.png", "b.png", "c.png"})
            level.add_resource(BasicStrDup("img"), BasicStrDup(path), BasicStrDup(""));
        grm.publish_group(level);
        tovak::popcap::set_group_resource_manager(&grm);
        grm.wait_for(BasicStrDup("level"));
        grm.flush_waits();
    }
    ~ThreadlessPictureManager()
    {
        planning_held.reset();
        tovak::popcap::set_group_resource_manager(nullptr);
        grm.release_all();
    }
    std::shared_ptr<FailingPictureLoader> loader = std::make_shared<FailingPictureLoader>();
    tovak::resources::GroupResourceManager grm;
    std::optional<tovak::resources::GroupResourceManager::SuspendPlanning> planning_held;
};

} // namespace testsupport
