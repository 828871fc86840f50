#pragma once
// "WayNodeWay": a way, its nodes in order, with its length kept once computed.
#include "game/engine/scripting/LuaWayNode.h"

#include <memory>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class LuaGraphicsWrapper;

class LuaWayNodeWay {
public:
    using NodePtr = std::shared_ptr<LuaWayNode>;

    int nodes_count() const { return static_cast<int>(nodes_.size()); }
    // Counted from 1; outside the way "invalid vector<T> subscript".
    NodePtr node(unsigned index) const;
    // Appends a copy of the node; the kept length is dropped.
    void add_node(const LuaWayNode& node);
    // Appends the node itself (a map's copy, shared with the map).
    void append(NodePtr node);
    // The first entry with the node's id; false when there is none.
    bool remove_node(const LuaWayNode& node);
    // The sum of the distances between consecutive nodes, computed once per change.
    float length() const;
    // Lines from each node to the next, in the graphics' current colour.
    void debug_draw(LuaGraphicsWrapper& graphics) const;
    const std::vector<NodePtr>& nodes() const { return nodes_; }

private:
    std::vector<NodePtr> nodes_;
    mutable float length_ = -1;
};

} // namespace tovak::popcap_game::kr_engine
