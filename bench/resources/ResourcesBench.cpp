// Loads 500 resources of a fixed CPU cost through the loading threads, as a loading screen waits
// for a group, with 1, 2, 4 and 8 threads.
#include "resources/GroupResourceManager.h"
#include "resources/ResourceLoader.h"

#include "GroupBench.h"

#include <benchmark/benchmark.h>

namespace {

using tovak::BasicStrDup;
using namespace tovak::resources;

// Times how the loading threads get through a group of artificial resources whose cost is pure
// arithmetic, so the loader opens no file. WorkLoader makes one WorkResource for each request, and
// the constructor does the whole work on the thread that calls create. Each iteration publishes
// the group to a new manager with the clock paused, then times the wait alone.
constexpr int resource_count = 500;
constexpr uint32_t work_rounds = 200000; // about 0.2 ms of arithmetic

class WorkResource : public Resource {
public:
    WorkResource(const std::string& path, const std::string& options)
        : Resource(BasicStrDup(path), BasicStrDup(options))
    {
        uint64_t h = 1469598103934665603ull;
        // Each round needs the hash of the round before, so the loop cannot be split up or
        // shortened by running rounds side by side. Without DoNotOptimize on the result, the
        // compiler would be freer to drop work.
        for (uint32_t i = 0; i < work_rounds; ++i)
            h = (h ^ (i + path.size())) * 1099511628211ull;
        benchmark::DoNotOptimize(h);
        // Keeps the low ten bits and adds one, giving 1 to 1024, so a resource never reports a
        // size of zero.
        size_ = static_cast<uint32_t>(h & 1023) + 1;
    }
    uint32_t memory_size() const override { return size_; }

private:
    uint32_t size_;
};

class WorkLoader : public ResourceLoader {
public:
    std::shared_ptr<Resource> create(const std::string& path, const std::string& options) override
    {
        return std::make_shared<WorkResource>(path, options);
    }
};

void BM_WaitForGroup(benchmark::State& state)
{
    const uint32_t threads = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto grm = std::make_unique<GroupResourceManager>(benchsupport::unmeasured_memory(4096ull << 20));
        grm->register_loader(BasicStrDup("img"), std::make_shared<WorkLoader>());
        grm->set_thread_count(threads);
        grm->start("", "", 2);
        Group level(BasicStrDup("level"));
        for (int i = 0; i < resource_count; ++i)
            level.add_resource(BasicStrDup("img"), BasicStrDup("data/images/" + std::to_string(i) + ".png"),
                               BasicStrDup(""));
        grm->publish_group(level);
        state.ResumeTiming();

        benchsupport::wait_for_group(*grm, "level");

        state.PauseTiming();
        if (!grm->is_group_loaded(BasicStrDup("level")))
            state.SkipWithError("group not loaded");
        // Destroys the manager while the clock is stopped, so its shutdown is not counted.
        grm.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * resource_count);
}

} // namespace

BENCHMARK(BM_WaitForGroup)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
