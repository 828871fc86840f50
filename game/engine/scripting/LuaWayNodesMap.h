#pragma once
// "WayNodesMap": a walk graph of way nodes: the graph of ids with links weighted by the distance of
// their nodes and occupied marks, beside it the map's own copies of the nodes by id so that answers
// come back as nodes. Lists are in ascending id. A search table is kept for further searches from
// the same start and dropped by every change of nodes, links or occupation.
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

    // Stores a copy of the node, replacing an earlier copy of its id.
    void add_node(const LuaWayNode& node);
    // With its links on both sides and its occupation.
    void remove_node(const LuaWayNode& node);
    void clear(); // no nodes, no links
    int nodes_count() const;
    NodePtr node(unsigned index) const;          // from 1, checked
    NodePtr node(const std::string& name) const; // the first in id order of that name; none when absent
    NodePtr get_link(const LuaWayNode& node, unsigned index) const; // from 1 in id order, checked
    int links_count(const LuaWayNode& node) const;

    // Both directions, weighted by the distance of the two given nodes.
    void link(const LuaWayNode& a, const LuaWayNode& b);
    void unlink(const LuaWayNode& a, const LuaWayNode& b);
    void occupy(const LuaWayNode& node);
    void free(const LuaWayNode& node);
    bool occupied(const LuaWayNode& node) const;
    bool linked(const LuaWayNode& a, const LuaWayNode& b) const;
    // The map's copies on a shortest way over free nodes; none when there is no way.
    std::shared_ptr<LuaWayNodeWay> find_way(const LuaWayNode& from, const LuaWayNode& to) const;

    // For every free node, a line to each free linked node.
    void debug_draw(LuaGraphicsWrapper& graphics) const;

private:
    const std::vector<NodePtr>& node_list() const;
    const std::vector<NodePtr>& link_list(int id) const;
    void forget_links(int id) { link_lists_.erase(id); }
    void changed() { table_.reset(); }

    WayGraph graph_;
    std::map<int, NodePtr> nodes_;
    mutable std::vector<NodePtr> node_list_;
    mutable bool node_list_stale_ = true;
    mutable std::map<int, std::vector<NodePtr>> link_lists_;
    mutable std::shared_ptr<WayTable> table_;
};

} // namespace tovak::popcap_game::kr_engine
