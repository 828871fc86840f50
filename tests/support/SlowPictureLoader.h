#pragma once
// A resource loader for loading tests: every picture takes its time to load, on whichever thread
// asks for it, and the loads made on the thread that made the loader (the main thread) are counted.
#include "resources/Resource.h"
#include "resources/ResourceLoader.h"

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

} // namespace testsupport
