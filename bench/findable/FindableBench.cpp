// The list of objects to find by name in a scene of 500 items by name in 10 enabled groups, a third
// needing a mark, a fifth depending on another item: one update that refills the emptied list (the
// random fill tests candidates until four are listed), beside a peer that tests every item in scene
// order and keeps the first four; both must list only eligible items. Then the overlap test of two
// 256x256 pictures whose solid pixels never meet (the whole area is scanned): coarse (every 8th
// pixel across and down) beside precise (every pixel); both must answer false.
#include <benchmark/benchmark.h>

#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/ObjectHitTests.h"
#include "game/engine/objects/SceneMarkObjects.h"

#include "support/engine/objects/ObjectsHarness.h"

#include "BenchRandom.h"

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace objectstest;

namespace {

constexpr int items_count = 500, groups_count = 10;

struct ListBench {
    ListBench()
    {
        std::string xml = "<root><scenes><s1><objects>";
        for (int i = 0; i < items_count; ++i) {
            xml += "<i" + std::to_string(i) + " group=\"g" + std::to_string(i % groups_count) + "\">";
            std::string task;
            if (i % 3 == 0)
                task += " have_marks=\"m" + std::to_string(i % 7) + "\"";
            if (i % 5 == 0 && i + 1 < items_count)
                task += " dependencies=\"i" + std::to_string(i + 1) + "\"";
            xml += "<task" + task + "/></i" + std::to_string(i) + ">";
        }
        xml += "</objects></s1></scenes></root>";
        h = std::make_unique<Harness>(xml);
        benchsupport::Rng rng;
        NecessaryObjectsByNameSceneObject::set_random_source([rng]() mutable { return int(rng.next() >> 1); });
        h->add_and_start(marks);
        for (int m = 0; m < 7; m += 2)
            marks->add_mark("m" + std::to_string(m));
        h->add_and_start(groups);
        for (int i = 0; i < items_count; ++i) {
            items.push_back(std::make_shared<ItemByNameSceneObject>("i" + std::to_string(i), 0));
            h->add_and_start(items.back());
        }
        h->add_and_start(list);
        for (int g = 0; g < groups_count; ++g)
            custom("enable_group", "name", "g" + std::to_string(g));
        h->scene->update(0);
    }
    void custom(const char* type, const char* key, const std::string& value)
    {
        NamedProperties record{tovak::BasicStrDup(type)};
        record.set_text(tovak::BasicStrDup(key), value);
        h->dispatcher().dispatch(logic::CustomActionEvent(record));
    }
    void refill()
    {
        custom("clear_task_list", "name", "");
        list->update(1 / 60.0f);
    }
    // The peer: every item in scene order, tested as the fill tests it.
    std::vector<ItemByNameSceneObject*> peer_fill() const
    {
        std::vector<ItemByNameSceneObject*> out;
        for (const auto& item : collect_items_by_name(*h->scene)) {
            if (out.size() == 4)
                break;
            if (eligible(*item))
                out.push_back(item.get());
        }
        return out;
    }
    bool eligible(const ItemByNameSceneObject& item) const
    {
        if (!item.is_takeable() || !item.task_context().empty() || !groups->is_group_enabled(item.group()) ||
            groups->is_group_complete(item.group()) ||
            groups->needed_count(item.group()) - groups->collected_count(item.group()) <= 0)
            return false;
        for (const auto& m : item.have_marks())
            if (!marks->has_mark(m))
                return false;
        for (const auto& m : item.not_have_marks())
            if (marks->has_mark(m))
                return false;
        for (const auto& d : item.dependencies())
            if (find_item_by_name(*h->scene, d))
                return false;
        return true;
    }

    std::unique_ptr<Harness> h;
    std::shared_ptr<KeyHolderSceneObject> marks = std::make_shared<KeyHolderSceneObject>();
    std::shared_ptr<ItemsByNameGroupManagerSceneObject> groups = std::make_shared<ItemsByNameGroupManagerSceneObject>();
    std::vector<std::shared_ptr<ItemByNameSceneObject>> items;
    std::shared_ptr<NecessaryObjectsByNameSceneObject> list = std::make_shared<NecessaryObjectsByNameSceneObject>();
};

ListBench& list_bench()
{
    static ListBench b;
    static const bool checked = [] {
        b.refill();
        bool ok = b.list->entry_count() == 4 && b.peer_fill().size() == 4;
        for (const auto& e : b.list->entries())
            ok = ok && b.eligible(*e);
        if (!ok)
            std::fprintf(stderr, "the list's fill and its peer disagree\n");
        return ok;
    }();
    (void)checked;
    return b;
}

void BM_ListUpdateWithFill(benchmark::State& state)
{
    ListBench& b = list_bench();
    for (auto _ : state)
        b.refill();
    state.counters["listed"] = double(b.list->entry_count());
}
BENCHMARK(BM_ListUpdateWithFill)->Unit(benchmark::kMicrosecond);

void BM_ListUpdateSteady(benchmark::State& state)
{
    ListBench& b = list_bench();
    b.refill();
    for (auto _ : state)
        b.list->update(1 / 60.0f);
}
BENCHMARK(BM_ListUpdateSteady)->Unit(benchmark::kMicrosecond);

void BM_PeerFill(benchmark::State& state)
{
    ListBench& b = list_bench();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.peer_fill());
}
BENCHMARK(BM_PeerFill)->Unit(benchmark::kMicrosecond);

// Two pictures at one place, the one solid in its top half, the other in its bottom half.
struct OverlapBench {
    OverlapBench() : h("<root/>")
    {
        std::vector<std::pair<int, int>> top, bottom;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                (y < 128 ? bottom : top).emplace_back(x, y);
        h.scene->resources->images["a"] = opaque_image(256, 256, top);
        h.scene->resources->images["b"] = opaque_image(256, 256, bottom);
        h.add_and_start(a);
        h.add_and_start(b);
        if (objects_overlap(*a, *b, false) != objects_overlap(*a, *b, true) || objects_overlap(*a, *b, true))
            std::fprintf(stderr, "the coarse and precise overlap tests disagree\n");
        if (!objects_overlap(*a, *a, false))
            std::fprintf(stderr, "a solid picture does not overlap itself\n");
    }
    Harness h;
    std::shared_ptr<RenderableSceneObject> a = std::make_shared<RenderableSceneObject>("a", 0);
    std::shared_ptr<RenderableSceneObject> b = std::make_shared<RenderableSceneObject>("b", 1);
};

OverlapBench& overlap_bench()
{
    static OverlapBench o;
    return o;
}

void BM_ObjectsOverlapCoarse(benchmark::State& state)
{
    OverlapBench& o = overlap_bench();
    for (auto _ : state)
        benchmark::DoNotOptimize(objects_overlap(*o.a, *o.b, false));
}
BENCHMARK(BM_ObjectsOverlapCoarse)->Unit(benchmark::kMicrosecond);

void BM_ObjectsOverlapPrecise(benchmark::State& state)
{
    OverlapBench& o = overlap_bench();
    for (auto _ : state)
        benchmark::DoNotOptimize(objects_overlap(*o.a, *o.b, true));
}
BENCHMARK(BM_ObjectsOverlapPrecise)->Unit(benchmark::kMicrosecond);

} // namespace
namespace {
// The dispatch of "clear_task_list" alone, to be taken from BM_ListUpdateWithFill.
void BM_ClearOnly(benchmark::State& state)
{
    ListBench& b = list_bench();
    for (auto _ : state)
        b.custom("clear_task_list", "name", "");
}
BENCHMARK(BM_ClearOnly)->Unit(benchmark::kMicrosecond);
} // namespace
