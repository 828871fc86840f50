#pragma once
// A directed graph of numbered nodes with weighted edges, and its shortest paths. The scene routes
// of the scenario find their way through one.
#include <list>
#include <utility>
#include <vector>

namespace tovak::popcap_game {

class WeightedGraph {
public:
    explicit WeightedGraph(int node_count = 0);

    int node_count() const { return static_cast<int>(edges_.size()); }
    // An edge between nodes out of range is ignored.
    void add_edge(int from, int to, float weight);
    // The nodes of a path of least total weight from the source to the target, both included;
    // false (the list untouched) when there is none.
    bool shortest_path(int from, int to, std::list<int>& path) const;

private:
    std::vector<std::vector<std::pair<int, float>>> edges_; // per node: target and weight
};

} // namespace tovak::popcap_game
