/*
 * Keeps a graph of numbered nodes and finds shortest ways through it. A search lists the free
 * nodes in a table, spreads distances out from the start, then walks back from the target over
 * links whose weight matches the drop in distance, and reverses that walk. Each link is stored
 * under both of its ends, so a change must reach both sides. Table entries name each other by
 * index, so they must not be inserted, removed or reordered once the neighbours are filled in.
 */
#include "game/scripting/WayGraph.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>
#include <utility>

namespace tovak::popcap_game {

void WayGraph::remove_node(uint32_t id)
{
    nodes_.erase(id);
    occupied_.erase(id);
    auto it = links_.find(id);
    if (it == links_.end())
        return;
    for (const auto& [neighbour, weight] : it->second) {
        (void)weight;
        // A node linked to itself appears in its own map; erasing that entry here would invalidate
        // the iterator of the running loop.
        if (neighbour == id)
            continue; // the node's own entry goes below
        auto other = links_.find(neighbour);
        if (other != links_.end())
            other->second.erase(id);
    }
    links_.erase(id);
}

void WayGraph::link(uint32_t a, uint32_t b, float weight)
{
    // Linking a pair again replaces its weight.
    links_[a][b] = weight;
    links_[b][a] = weight;
}

void WayGraph::unlink(uint32_t a, uint32_t b)
{
    if (auto it = links_.find(a); it != links_.end())
        it->second.erase(b);
    if (auto it = links_.find(b); it != links_.end())
        it->second.erase(a);
}

bool WayGraph::is_linked(uint32_t a, uint32_t b) const
{
    auto it = links_.find(a);
    return it != links_.end() && it->second.count(b) != 0;
}

const WayGraph::Links* WayGraph::links(uint32_t id) const
{
    auto it = links_.find(id);
    return it == links_.end() ? nullptr : &it->second;
}

void WayGraph::clear()
{
    nodes_.clear();
    links_.clear();
    occupied_.clear();
}

void WayGraph::build(WayTable& table, uint32_t from, uint32_t to) const
{
    table.entries.reserve(nodes_.size());
    // The set yields ids in ascending order, which the binary search in index_of depends on. The
    // table must come in empty, as entries are only appended.
    for (uint32_t id : nodes_) {
        if (is_occupied(id))
            continue;
        WayEntry entry;
        entry.id = id;
        entry.distance = id == from ? 0.0f : way_unreachable;
        // The size before the push is the index this entry is about to get. An occupied start or
        // target was skipped above, so its index stays none and find_way fails.
        if (id == from)
            table.start = table.entries.size();
        if (id == to)
            table.target = table.entries.size();
        table.entries.push_back(std::move(entry));
    }
    auto index_of = [&table](uint32_t id) {
        auto it = std::lower_bound(table.entries.begin(), table.entries.end(), id,
                                   [](const WayEntry& e, uint32_t v) { return e.id < v; });
        return it != table.entries.end() && it->id == id ? static_cast<size_t>(it - table.entries.begin())
                                                         : WayTable::none;
    };
    // This needs a second pass, because a neighbour with a higher id has no index until all
    // entries exist. With nodes 1, 2 and 5 and 2 occupied, 5 gets index 1 and links to 2 are left
    // out.
    for (WayEntry& entry : table.entries) {
        auto it = links_.find(entry.id);
        if (it == links_.end())
            continue;
        for (const auto& [neighbour, weight] : it->second) {
            const size_t index = index_of(neighbour); // occupied ones and non-nodes are not in the table
            if (index == WayTable::none)
                continue;
            entry.neighbours.push_back(index);
            entry.weights.push_back(weight);
        }
    }
}

void WayGraph::compute_distances(WayTable& table)
{
    // Dijkstra picking the unvisited entry of the smallest distance, the first in table order among
    // equal ones: a heap of (distance, index) pairs gives that order; stale pairs are skipped.
    using Candidate = std::pair<float, std::size_t>;
    std::priority_queue<Candidate, std::vector<Candidate>, std::greater<Candidate>> queue;
    for (std::size_t i = 0; i < table.entries.size(); ++i)
        if (table.entries[i].distance != way_unreachable)
            queue.push({table.entries[i].distance, i});
    while (!queue.empty()) {
        // The pair is copied, not referenced, since the pop destroys the top element.
        const auto [distance, picked] = queue.top();
        queue.pop();
        WayEntry& e = table.entries[picked];
        // A shorter way pushes a new pair and leaves the old one queued. With links 1-2 and 2-3 of
        // weight 1 and 1-3 of weight 5, node 3 is queued at 5, then at 2; the pair with 5 no
        // longer matches and is dropped.
        if (e.visited || distance != e.distance)
            continue;
        for (std::size_t n = 0; n < e.neighbours.size(); ++n) {
            float& d = table.entries[e.neighbours[n]].distance;
            const float via = e.distance + e.weights[n];
            if (d > via) {
                d = via;
                queue.push({via, e.neighbours[n]});
            }
        }
        e.visited = true;
    }
    // What no way reaches keeps its distance and is visited last, changing nothing.
    for (WayEntry& e : table.entries)
        e.visited = true;
}

bool WayGraph::walk_back(const WayTable& table, size_t e, std::vector<size_t>& walk)
{
    walk.push_back(e);
    const WayEntry& entry = table.entries[e];
    if (entry.distance <= 0)
        return true;
    for (size_t n = 0; n < entry.neighbours.size(); ++n) {
        const size_t p = entry.neighbours[n];
        const float diff = entry.distance - table.entries[p].distance;
        // The distance must fall at every step, so the recursion cannot circle. The tolerance
        // absorbs float rounding in the summed distances. With distances 0, 1 and 2 for nodes 1, 2
        // and 3, a link 3-1 of weight 5 is refused, as the drop is only 2, while 3-2 of weight 1
        // fits.
        if (diff > 0 && std::fabs(diff - entry.weights[n]) < 0.01f && walk_back(table, p, walk))
            return true;
    }
    walk.pop_back();
    return false;
}

bool WayGraph::find_way(uint32_t from, uint32_t to, std::vector<uint32_t>& out, WayTable* cache) const
{
    out.clear();
    WayTable temporary;
    WayTable& table = cache ? *cache : temporary;
    // Distances count from one start, so a table made for another start is emptied and built anew.
    if (table.start == WayTable::none || table.entries[table.start].id != from)
        table.clear();
    bool built = false;
    if (table.entries.empty()) {
        build(table, from, to);
        built = true;
    } else {
        table.target = WayTable::none;
        for (size_t i = 0; i < table.entries.size(); ++i)
            if (table.entries[i].id == to) {
                table.target = i;
                break;
            }
    }
    if (table.start == WayTable::none || table.target == WayTable::none)
        return false;
    if (built)
        compute_distances(table);
    std::vector<size_t> walk;
    walk_back(table, table.target, walk);
    // An unreachable target finds no neighbour at a smaller distance, so its walk comes back
    // empty.
    if (walk.empty() || table.entries[walk.back()].distance != 0)
        return false;
    // The walk runs from target to start, so it is read backwards.
    for (auto it = walk.rbegin(); it != walk.rend(); ++it)
        out.push_back(table.entries[*it].id);
    return true;
}

} // namespace tovak::popcap_game
