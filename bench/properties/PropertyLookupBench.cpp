// Looking up 100 000 property paths in a tree of 100 000 nodes: node by path, then an attribute
// (own, or inherited from a base), and the same through holders.
#include "properties/PropertyHolder.h"
#include "properties/PropertyManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace props = tovak::properties;

namespace {

// Also the item count: paths holds one entry per node and each iteration walks it once, so
// iterations times this is the number of lookups.
constexpr int node_count = 100000;

struct Tree {
    props::PropertyManager manager;
    std::vector<std::string> paths;
    Tree()
    {
        auto base = manager.create_node("root/templates/object");
        base->add_property(std::make_shared<props::Property>("inherited", "1"));
        for (int i = 0; i < node_count; ++i) {
            // A hundred objects to a scene keeps each path distinct: i = 12345 gives
            // root/scenes/scene123/objects/obj45.
            std::string path = "root/scenes/scene" + std::to_string(i / 100) + "/objects/obj" + std::to_string(i % 100);
            auto n = manager.create_node(path);
            n->add_property(std::make_shared<props::Property>("x", std::to_string(i)));
            n->add_property(std::make_shared<props::Property>("y", "2"));
            n->add_base("root/templates/object");
            // Moved only here, after create_node has used the path.
            paths.push_back(std::move(path));
        }
    }
};

Tree& tree()
{
    // Built on the first call and shared by the three benchmarks, which fetch it before their
    // timed loops so that construction is not measured.
    static Tree t;
    return t;
}

void BM_FindNodeAndAttribute(benchmark::State& state)
{
    Tree& t = tree();
    for (auto _ : state) {
        // Adds the first character of each value, so that every result is read: "2" is 50, making
        // 5,000,000 over 100 000 nodes.
        size_t sum = 0;
        for (const std::string& p : t.paths)
            if (auto n = t.manager.find(p))
                sum += n->find_property(std::string("y"))->value().c_str()[0];
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * node_count);
}
BENCHMARK(BM_FindNodeAndAttribute)->Unit(benchmark::kMillisecond);

void BM_FindInheritedAttribute(benchmark::State& state)
{
    Tree& t = tree();
    for (auto _ : state) {
        size_t sum = 0;
        // The nodes have no "inherited" of their own; the value comes from root/templates/object
        // through add_base.
        for (const std::string& p : t.paths)
            if (auto n = t.manager.find(p))
                sum += n->find_property(std::string("inherited"))->value().c_str()[0];
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * node_count);
}
BENCHMARK(BM_FindInheritedAttribute)->Unit(benchmark::kMillisecond);

void BM_HolderIntRead(benchmark::State& state)
{
    Tree& t = tree();
    // Made before the clock starts, so the loop times reads through existing holders.
    std::vector<std::unique_ptr<props::PropertyHolder>> holders;
    for (const std::string& p : t.paths)
        holders.push_back(std::make_unique<props::PropertyHolder>(t.manager, p));
    for (auto _ : state) {
        // 64 bits, since x runs from 0 to 99999 and adds up to 4,999,950,000.
        int64_t sum = 0;
        for (auto& h : holders)
            sum += h->int_value("x", 0);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * node_count);
}
BENCHMARK(BM_HolderIntRead)->Unit(benchmark::kMillisecond);

} // namespace
