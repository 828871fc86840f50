#pragma once
// A resource loader for loading tests: every picture takes its time to load, on whichever thread
// asks for it, and the loads made on the thread that made the loader (the main thread) are counted.
#include "resources/GroupResourceManager.h"
#include "resources/Resource.h"
#include "resources/ResourceLoader.h"
#include "resources/ResourceLookup.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace testsupport {

struct SlowPictureLoader : tovak::resources::ResourceLoader {
    explicit SlowPictureLoader(int delay_ms) : delay(delay_ms) {}
    std::shared_ptr<tovak::resources::Resource> create(const std::string& path, const std::string& options) override
    {
        if (std::this_thread::get_id() == main_thread)
            ++main_thread_loads;
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        return std::make_shared<tovak::resources::Resource>(tovak::BasicStrDup(path), tovak::BasicStrDup(options));
    }
    const int delay;
    const std::thread::id main_thread = std::this_thread::get_id();
    std::atomic<int> main_thread_loads{0};
};

// The game's group resource manager for the test's length: pictures ("img") load through a slowed
// loader on four loading threads; the manager is put back to none and emptied at the end.
struct SlowPictureResources {
    explicit SlowPictureResources(int delay_ms) : loader(std::make_shared<SlowPictureLoader>(delay_ms))
    {
        grm.register_loader(tovak::BasicStrDup(std::string("img")), loader);
        grm.set_thread_count(4);
        grm.start("", "", 1);
        tovak::popcap::set_group_resource_manager(&grm);
    }
    ~SlowPictureResources()
    {
        tovak::popcap::set_group_resource_manager(nullptr);
        grm.release_all();
    }
    SlowPictureResources(const SlowPictureResources&) = delete;
    SlowPictureResources& operator=(const SlowPictureResources&) = delete;

    std::shared_ptr<SlowPictureLoader> loader;
    tovak::resources::GroupResourceManager grm;
};

} // namespace testsupport
