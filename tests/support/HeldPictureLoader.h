#pragma once
// A resource loader for loading tests: every picture is held, on whichever thread asks for it,
// until the test releases the pictures, so that a test can look at what goes on while they load
// for as long as it likes; the loads made on the thread that made the loader (the main thread) are
// counted. Past the gate the picture is made by the loader it was given, else a plain resource. A thread that waited for a held picture would wait for good: a hold that outlasts a
// generous limit opens the gate and is recorded, so that the test fails instead of hanging.
#include "resources/GroupResourceManager.h"
#include "resources/Resource.h"
#include "resources/ResourceLoader.h"
#include "resources/ResourceLookup.h"

#include "support/TestSupport.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

class HeldPictureLoader : public tovak::resources::ResourceLoader {
public:
    static constexpr std::chrono::seconds hold_limit{15};

    explicit HeldPictureLoader(std::shared_ptr<tovak::resources::ResourceLoader> maker = nullptr)
        : maker_(std::move(maker))
    {}

    std::shared_ptr<tovak::resources::Resource> create(const std::string& path, const std::string& options) override
    {
        const bool on_main_thread = std::this_thread::get_id() == main_thread_;
        if (on_main_thread)
            ++main_thread_loads_;
        {
            std::unique_lock lock(mutex_);
            if (on_main_thread)
                main_thread_paths_.push_back(path);
            ++held_;
            changed_.notify_all();
            if (!changed_.wait_for(lock, hold_limit, [&] { return released_; })) {
                overran_ = true;
                released_ = true;
                changed_.notify_all();
            }
            --held_;
            ++loaded_;
        }
        if (maker_)
            return maker_->create(path, options);
        return std::make_shared<tovak::resources::Resource>(tovak::BasicStrDup(path), tovak::BasicStrDup(options));
    }
    // Lets the held pictures and every later one load.
    void release()
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    int held() const // loads waiting at the gate now
    {
        std::lock_guard lock(mutex_);
        return held_;
    }
    int loaded() const // loads that have passed the gate
    {
        std::lock_guard lock(mutex_);
        return loaded_;
    }
    // Whether a hold ran out: a thread waited for a held picture while the test held them.
    bool overran() const
    {
        std::lock_guard lock(mutex_);
        return overran_;
    }
    int main_thread_loads() const { return main_thread_loads_.load(); }
    std::vector<std::string> main_thread_paths() const
    {
        std::lock_guard lock(mutex_);
        return main_thread_paths_;
    }

private:
    const std::shared_ptr<tovak::resources::ResourceLoader> maker_;
    const std::thread::id main_thread_ = std::this_thread::get_id();
    std::atomic<int> main_thread_loads_{0};
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    bool overran_ = false;
    int held_ = 0;
    int loaded_ = 0;
    std::vector<std::string> main_thread_paths_;
};

// Runs frames until the loading threads hold `count` pictures, then ten more while they stay held:
// false when a hold ran out first, that is when a frame waited for a held picture.
template <class Frame>
bool frames_go_on_while_held(const HeldPictureLoader& loader, int count, Frame&& frame)
{
    const bool taken = eventually([&] {
        frame();
        return loader.held() == count || loader.overran();
    });
    for (int i = 0; i < 10; ++i)
        frame();
    return taken && !loader.overran();
}

// The game's group resource manager for the test's length: pictures ("img") load through a held
// loader on four loading threads (or as many as asked for), and what earlier runs learned is read
// from the state file given; at the end the pictures are released, and the manager is put back to
// none and emptied.
struct HeldPictureResources {
    explicit HeldPictureResources(int loading_threads = 4, const std::string& state_path = "")
        : loader(std::make_shared<HeldPictureLoader>())
    {
        grm.register_loader(tovak::BasicStrDup(std::string("img")), loader);
        grm.set_thread_count(loading_threads);
        grm.start(state_path, "", 1);
        tovak::popcap::set_group_resource_manager(&grm);
    }
    ~HeldPictureResources()
    {
        loader->release();
        tovak::popcap::set_group_resource_manager(nullptr);
        grm.release_all();
    }
    HeldPictureResources(const HeldPictureResources&) = delete;
    HeldPictureResources& operator=(const HeldPictureResources&) = delete;

    std::shared_ptr<HeldPictureLoader> loader;
    tovak::resources::GroupResourceManager grm;
};

} // namespace testsupport
