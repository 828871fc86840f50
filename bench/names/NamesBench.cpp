// Interning names and texts from several threads, as loader threads do while reading streams.
#include "tovak/BasicStrDup.h"
#include "tovak/NameIdRegistry.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

constexpr size_t known_count = 4096;

const std::vector<std::string>& known_names()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (size_t i = 0; i < known_count; ++i)
            v.push_back("root/scene/object_" + std::to_string(i) + "/@name");
        for (const auto& n : v) {
            intern_name_id(n);
            tovak::BasicStrDup h(n);
        }
        return v;
    }();
    return names;
}

// Names every thread has seen before: the look-up path under the shared lock.
void BM_InternKnownName(benchmark::State& state)
{
    const auto& names = known_names();
    size_t i = static_cast<size_t>(state.thread_index()) * 977;
    for (auto _ : state) {
        benchmark::DoNotOptimize(intern_name_id(names[i % known_count]));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InternKnownName)->Threads(1)->Threads(8)->UseRealTime();

// A new name on every call: the insertion path under the exclusive lock.
void BM_InternNewName(benchmark::State& state)
{
    std::string name = "bench_new_" + std::to_string(state.thread_index()) + "_";
    const size_t prefix = name.size();
    static std::atomic<uint64_t> round{0};
    uint64_t r = round.fetch_add(1);
    uint64_t i = 0;
    for (auto _ : state) {
        name.resize(prefix);
        name += std::to_string(r);
        name += '_';
        name += std::to_string(i++);
        benchmark::DoNotOptimize(intern_name_id(name));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InternNewName)->Threads(1)->Threads(8)->UseRealTime();

// Known texts into interned handles: one hash look-up under the pool's exclusive lock.
void BM_StrDupKnownText(benchmark::State& state)
{
    const auto& names = known_names();
    size_t i = static_cast<size_t>(state.thread_index()) * 977;
    for (auto _ : state) {
        const std::string& n = names[i % known_count];
        benchmark::DoNotOptimize(tovak::BasicStrDup(n.data(), n.size()).c_str());
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StrDupKnownText)->Threads(1)->Threads(8)->UseRealTime();

void BM_NameOfId(benchmark::State& state)
{
    const auto& names = known_names();
    uint32_t first = intern_name_id(names[0]);
    uint32_t i = static_cast<uint32_t>(state.thread_index()) * 977;
    for (auto _ : state) {
        benchmark::DoNotOptimize(name_of_id(first + i % known_count).size());
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NameOfId)->Threads(1)->Threads(8)->UseRealTime();

} // namespace
