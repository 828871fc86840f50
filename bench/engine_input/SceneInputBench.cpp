// Pointer moves over a scene of 500 material objects through the scene input handler: with empty
// hands (hit test, hover and cursor) and with an inventory item in hand that has 50 use entries
// (the target search). The GUI toolkit's dispatch over 500 controls is the peer (bench/gui).
#include "tests/support/engine/input/InputTestObjects.h"

#include <benchmark/benchmark.h>

namespace {

using namespace inputtest;

void fill(Bench& bench)
{
    for (int i = 0; i < 500; ++i) {
        const int x = (i % 25) * 40, y = (i / 25) * 30;
        auto box = std::make_shared<Box<>>("object_" + std::to_string(i), i % 7, x, y, x + 40, y + 30);
        box->set_position(Point{x, y});
        box->set_dimensions({40, 30});
        bench.scene->add_object(box);
    }
}

void moves(benchmark::State& state, bool with_item)
{
    Bench bench;
    fill(bench);
    auto& h = bench.handler();
    auto key = std::make_shared<kr::InventoryItemGameObject>("key");
    for (int i = 0; i < 50; ++i)
        key->use_entries()["object_" + std::to_string(i * 10)].actions = actions({"use"});
    if (with_item)
        h.take_item_from_inventory(key, false, true);
    int step = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i, ++step)
            h.set_cursor_position({(step * 7) % 1000, (step * 13) % 600}, false);
        benchmark::DoNotOptimize(bench.cursors.size());
        bench.cursors.clear();
        bench.runs.clear();
        bench.sounds.clear();
    }
    state.counters["us_per_move"] = benchmark::Counter(double(state.iterations()) * 10000,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PointerMovesEmptyHands(benchmark::State& state) { moves(state, false); }
void BM_PointerMovesItemInHand(benchmark::State& state) { moves(state, true); }

BENCHMARK(BM_PointerMovesEmptyHands)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointerMovesItemInHand)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
