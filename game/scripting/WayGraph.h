#pragma once
// A walk graph of way nodes: nodes by caller-chosen ids, symmetric weighted links, occupied nodes
// that paths avoid, and a shortest-path search whose distance table can be kept and reused for
// further searches from the same start.
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace tovak::popcap_game {

inline constexpr float way_unreachable = 3.4028235e38f;

struct WayEntry {
    uint32_t id = 0;
    bool visited = false;
    float distance = way_unreachable;
    std::vector<std::size_t> neighbours; // indexes into the table's entries
    std::vector<float> weights;          // one per neighbour
};

// The distances of one search from its start; a kept table answers further targets from that start
// without searching again.
struct WayTable {
    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    std::vector<WayEntry> entries; // one per free node, in ascending id order
    std::size_t start = none;
    std::size_t target = none;

    void clear()
    {
        entries.clear();
        start = none;
        target = none;
    }
};

class WayGraph {
public:
    using Links = std::map<uint32_t, float>;

    void add_node(uint32_t id) { nodes_.insert(id); }
    // Also drops every link to and from the node, and its occupied mark.
    void remove_node(uint32_t id);
    // Both directions with one weight; the ids need not be nodes.
    void link(uint32_t a, uint32_t b, float weight);
    void unlink(uint32_t a, uint32_t b);
    bool is_linked(uint32_t a, uint32_t b) const;
    const Links* links(uint32_t id) const; // none without links
    void occupy(uint32_t id) { occupied_.insert(id); }
    void free(uint32_t id) { occupied_.erase(id); }
    bool is_occupied(uint32_t id) const { return occupied_.count(id) != 0; }
    void clear();
    const std::set<uint32_t>& nodes() const { return nodes_; }

    // The shortest way from `from` to `to` over free nodes, both ends included, into out (emptied
    // first); false and nothing when there is none. A kept table from an earlier search from the
    // same start is reused as it is, so the caller drops it whenever it changes the graph.
    bool find_way(uint32_t from, uint32_t to, std::vector<uint32_t>& out, WayTable* cache = nullptr) const;

private:
    void build(WayTable& table, uint32_t from, uint32_t to) const;
    static void compute_distances(WayTable& table);
    // Appends the way back from entry e towards the start; true when it reached the start. A branch
    // that does not reach it leaves nothing behind.
    static bool walk_back(const WayTable& table, std::size_t e, std::vector<std::size_t>& walk);

    std::set<uint32_t> nodes_;
    std::map<uint32_t, Links> links_;
    std::set<uint32_t> occupied_;
};

} // namespace tovak::popcap_game
