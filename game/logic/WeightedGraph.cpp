/*
 * Keeps directed edges in one list per node and finds a least-weight path with Dijkstra's
 * algorithm over a min-heap. Node numbers index every array here, so both methods reject numbers
 * outside 0 to node_count() - 1 before using them. The search fills distance and previous, and the
 * path is then read backwards from the target.
 */
#include "game/logic/WeightedGraph.h"

#include <cfloat>
#include <functional>
#include <queue>

namespace tovak::popcap_game {

WeightedGraph::WeightedGraph(int node_count) : edges_(node_count > 0 ? node_count : 0) {}

void WeightedGraph::add_edge(int from, int to, float weight)
{
    if (from < 0 || to < 0 || from >= node_count() || to >= node_count())
        return;
    edges_[from].emplace_back(to, weight);
}

bool WeightedGraph::shortest_path(int from, int to, std::list<int>& path) const
{
    if (from < 0 || to < 0 || from >= node_count() || to >= node_count())
        return false;
    // Dijkstra: every distance starts at the largest float, the source's at 0.
    std::vector<float> distance(edges_.size(), FLT_MAX);
    std::vector<int> previous(edges_.size(), -1);
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    distance[from] = 0;
    open.emplace(0.0f, from);
    while (!open.empty()) {
        const auto [d, node] = open.top();
        open.pop();
        // A node is queued again on each improvement instead of being updated in place. If node 2
        // was queued at 5 and then at 3, the 3 is handled first and the later 5 fails this test.
        if (d > distance[node])
            continue;
        if (node == to)
            break;
        for (const auto& [next, weight] : edges_[node]) {
            const float through = d + weight;
            if (through < distance[next]) {
                distance[next] = through;
                previous[next] = node;
                open.emplace(through, next);
            }
        }
    }
    if (distance[to] == FLT_MAX)
        return false;
    std::list<int> found;
    // At most one step per node: negative weights could otherwise leave a loop in the chain.
    for (int node = to, steps = 0; node != -1 && steps <= node_count(); node = previous[node], ++steps)
        found.push_front(node);
    if (found.front() != from)
        return false;
    path = std::move(found);
    return true;
}

} // namespace tovak::popcap_game
