#pragma once
// "WayNodesMap": a walk graph of way nodes: the nodes in the order added, per node the nodes linked
// to it in link order, occupied marks, and the shortest way between two nodes over free ones. Link
// weights are the distances between the nodes; a change of the graph drops the kept search table.
#include "game/engine/scripting/LuaWayNodeWay.h"

#include "game/scripting/WayGraph.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class LuaGraphicsWrapper;

class LuaWayNodesMap {
public:
    using NodePtr = std::shared_ptr<LuaWayNode>;

    // Adds a copy of the node and answers it.
    NodePtr add_node(const LuaWayNode& node);
    void clear(); // no nodes, no links
    int nodes_count() const { return static_cast<int>(nodes_.size()); }
    NodePtr node(unsigned index) const;                             // from 1, checked
    NodePtr node(const std::string& name) const;                    // the first added of that name; none when absent
    NodePtr get_link(const LuaWayNode& node, unsigned index) const; // from 1 in link order, checked
    int links_count(const LuaWayNode& node) const;

    void link(const LuaWayNode& a, const LuaWayNode& b);
    void unlink(const LuaWayNode& a, const LuaWayNode& b);
    void occupy(const LuaWayNode& node);
    void free(const LuaWayNode& node);
    bool is_occupied(const LuaWayNode& node) const;
    // The shortest way over free nodes; empty when there is none.
    std::shared_ptr<LuaWayNodeWay> find_way(const LuaWayNode& from, const LuaWayNode& to) const;

    // For every free node, a line to each free linked node, in link order.
    void debug_draw(LuaGraphicsWrapper& graphics) const;

private:
    NodePtr by_id(int id) const;
    void changed() { table_ = WayTable(); }

    std::vector<NodePtr> nodes_;
    std::map<int, std::vector<NodePtr>> links_;
    WayGraph graph_;
    mutable WayTable table_;
};

} // namespace tovak::popcap_game::kr_engine
