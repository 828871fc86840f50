// What a script's walk costs: 100 "find_way" calls from one start to every hundredth … node of a
// 20 × 20 grid of way nodes, which reuse the first call's search, beside one search from scratch
// (the peer; the graph changes before each, so its search table is made again).
#include "game/engine/scripting/LuaWayNodesMap.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace kr = tovak::popcap_game::kr_engine;

namespace {

constexpr int side = 20;

struct Grid {
    Grid()
    {
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                nodes.emplace_back(float(x * 10), float(y * 10));
                map.add_node(nodes.back());
            }
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                if (x + 1 < side)
                    map.link(at(x, y), at(x + 1, y));
                if (y + 1 < side)
                    map.link(at(x, y), at(x, y + 1));
            }
    }
    const kr::LuaWayNode& at(int x, int y) const { return nodes[size_t(y * side + x)]; }
    std::vector<kr::LuaWayNode> nodes;
    kr::LuaWayNodesMap map;
};

// The far corner is reached over 38 links; every way found must be a shortest one.
void check(const std::shared_ptr<kr::LuaWayNodeWay>& way, int expected_nodes)
{
    if (!way || way->nodes_count() != expected_nodes) {
        std::fprintf(stderr, "way_maps: a way of %d nodes expected\n", expected_nodes);
        std::abort();
    }
}

void BM_HundredWaysFromOneStart(benchmark::State& state)
{
    Grid grid;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            const int target = (i * 4) % (side * side);
            auto way = grid.map.find_way(grid.at(0, 0), grid.nodes[size_t(target)]);
            benchmark::DoNotOptimize(way);
        }
    }
    check(grid.map.find_way(grid.at(0, 0), grid.at(side - 1, side - 1)), 2 * side - 1);
}
BENCHMARK(BM_HundredWaysFromOneStart)->Unit(benchmark::kMicrosecond);

void BM_OneSearchFromScratch(benchmark::State& state)
{
    Grid grid;
    for (auto _ : state) {
        grid.map.free(grid.at(0, 0)); // a change: the kept search is dropped
        auto way = grid.map.find_way(grid.at(0, 0), grid.at(side - 1, side - 1));
        benchmark::DoNotOptimize(way);
    }
    check(grid.map.find_way(grid.at(0, 0), grid.at(side - 1, side - 1)), 2 * side - 1);
}
BENCHMARK(BM_OneSearchFromScratch)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
