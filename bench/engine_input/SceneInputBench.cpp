// Pointer moves over a scene of 500 material objects through the scene input handler: with empty
// hands (hit test, hover and cursor) and with an inventory item in hand that has 50 use entries
// (the target search). The peer, in the same binary, does the same search as a plain scan over the
// objects' rectangles; before timing, both are checked to find the same object for each move. The
// GUI toolkit's dispatch over 500 controls is the outside peer (bench/gui).
#include "tests/support/engine/input/InputTestObjects.h"
#include "tests/support/engine/inventory/TestInventory.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace inputtest;

constexpr int objects = 500;
constexpr int moves_per_iteration = 10000;

struct Rect {
    int left, top, right, bottom;
    int deep_level;
    std::string name;
    bool target; // the item in hand has a use entry for it
};

std::vector<Rect> layout()
{
    std::vector<Rect> rects;
    for (int i = 0; i < objects; ++i) {
        const int x = (i % 25) * 40, y = (i / 25) * 30;
        rects.push_back({x, y, x + 40, y + 30, i % 7, "object_" + std::to_string(i), i % 10 == 0});
    }
    // The scene keeps its objects in deep-level order, equal levels in the order added.
    std::stable_sort(rects.begin(), rects.end(),
                     [](const Rect& a, const Rect& b) { return a.deep_level < b.deep_level; });
    return rects;
}

Point move_point(int step) { return {(step * 7) % 1000, (step * 13) % 600}; }

// The peer: the topmost rectangle under the point (the last drawn first), a target or any.
const Rect* peer_find(const std::vector<Rect>& rects, const Point& p, bool targets_only)
{
    for (size_t i = rects.size(); i-- > 0;) {
        const Rect& r = rects[i];
        if (p.x() >= r.left && p.x() < r.right && p.y() >= r.top && p.y() < r.bottom && (!targets_only || r.target))
            return &r;
    }
    return nullptr;
}

struct Scene {
    Scene()
    {
        // The handler's own hand renderable tests the item's point, as the peer does (the drawing
        // layer's tests the item's picture, which these boxes lack).
        kr::KestrelRoadSceneInputHandler::set_hand_renderable_maker(nullptr);
        for (const Rect& r : layout()) {
            auto box = std::make_shared<Box<>>(r.name, r.deep_level, r.left, r.top, r.right, r.bottom);
            box->set_position(Point{r.left, r.top});
            box->set_dimensions({40, 30});
            bench.scene->add_object(box);
        }
        for (int i = 0; i < 50; ++i)
            key->use_entries()["object_" + std::to_string(i * 10)].actions = actions({"use"});
    }
    Bench bench;
    std::shared_ptr<enginetest::InventoryItemGameObject> key =
        std::make_shared<enginetest::InventoryItemGameObject>("key");
};

// The name of what the handler found after a move: the hovered object, or the item's target.
std::string found_name(kr::KestrelRoadSceneInputHandler& h, bool with_item)
{
    auto found = with_item ? h.item_target() : h.hovered_object();
    return found ? found->name() : std::string();
}

// One frame: a move, then the handler's update (which moves a dragged item's picture to the pointer,
// so that the next move's target search tests the item where it was drawn).
void frame(kr::KestrelRoadSceneInputHandler& h, int step, bool with_item)
{
    h.set_cursor_position(move_point(step), false);
    if (with_item)
        h.update(0.0f);
}

bool same_as_peer(Scene& scene, bool with_item)
{
    const std::vector<Rect> rects = layout();
    auto& h = scene.bench.handler();
    for (int step = 0; step < 2000; ++step) {
        frame(h, step, with_item);
        // With an item the search of this move tested the picture at the previous move's place.
        const Rect* peer = with_item ? (step > 0 ? peer_find(rects, move_point(step - 1), true) : nullptr)
                                     : peer_find(rects, move_point(step), false);
        if (step > 0 && found_name(h, with_item) != (peer ? peer->name : std::string()))
            return false;
    }
    return true;
}

void moves(benchmark::State& state, bool with_item)
{
    Scene scene;
    auto& h = scene.bench.handler();
    if (with_item)
        h.take_item_from_inventory(scene.key, false, true);
    if (!same_as_peer(scene, with_item)) {
        state.SkipWithError("the handler and the peer found different objects");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        for (int i = 0; i < moves_per_iteration; ++i, ++step)
            frame(h, step, with_item);
        benchmark::DoNotOptimize(scene.bench.cursors.size());
        scene.bench.cursors.clear();
        scene.bench.runs.clear();
        scene.bench.sounds.clear();
    }
    state.counters["us_per_move"] = benchmark::Counter(double(state.iterations()) * moves_per_iteration,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void peer(benchmark::State& state, bool targets_only)
{
    const std::vector<Rect> rects = layout();
    int step = 0;
    for (auto _ : state) {
        for (int i = 0; i < moves_per_iteration; ++i, ++step)
            benchmark::DoNotOptimize(peer_find(rects, move_point(step), targets_only));
    }
    state.counters["us_per_move"] = benchmark::Counter(double(state.iterations()) * moves_per_iteration,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PointerMovesEmptyHands(benchmark::State& state) { moves(state, false); }
void BM_PointerMovesItemInHand(benchmark::State& state) { moves(state, true); }
void BM_PeerScanEmptyHands(benchmark::State& state) { peer(state, false); }
void BM_PeerScanItemInHand(benchmark::State& state) { peer(state, true); }

BENCHMARK(BM_PointerMovesEmptyHands)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointerMovesItemInHand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerScanEmptyHands)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerScanItemInHand)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
