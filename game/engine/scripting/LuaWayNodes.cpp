/*
 * Implements way nodes, ways and the map that searches them. The map keeps two things in step
 * under the same id: graph_, which knows links, weights and occupation, and nodes_, which turns
 * ids back into node objects. Node lists, link lists and the search table are caches filled on
 * demand by const methods, so a method that changes the graph must drop the ones it makes wrong. A
 * search runs on ids in graph_ and is then translated through nodes_ into a LuaWayNodeWay that
 * shares the map's nodes.
 */
#include "game/engine/scripting/LuaGraphicsWrapper.h"
#include "game/engine/scripting/LuaWayNodesMap.h"

#include "game/scripting/ScriptGeometry.h"
#include "game/scripting/ScriptIndex.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

namespace {

// A script's -1 arrives as 4294967295; anything too large for int becomes 0, which lies outside a
// count from 1 and so is refused like other bad indices.
int checked_index(unsigned index) { return index > 0x7FFFFFFFu ? 0 : static_cast<int>(index); }

uint32_t key(const LuaWayNode& node) { return static_cast<uint32_t>(node.id()); }

int next_node_id()
{
    // Ids start at 0, so 0 is a real node and cannot serve as a "no node" mark.
    static uint32_t next = 0;
    return static_cast<int>(next++);
}

} // namespace

LuaWayNode::LuaWayNode(const ScriptPosition& position) : id_(next_node_id()), position_(position) {}

std::string way_node_text(const LuaWayNode& node) { return std::to_string(node.id()); }

void LuaWayNodeWay::add_node(const LuaWayNode& node) { append(std::make_shared<LuaWayNode>(node)); }

// The pointer must not be null: remove_node, length and debug_draw dereference entries without a
// test.
void LuaWayNodeWay::append(NodePtr node)
{
    nodes_.push_back(std::move(node));
    length_ = -1;
}

bool LuaWayNodeWay::remove_node(const LuaWayNode& node)
{
    // Compares ids, not pointers, because the way may hold a copy of the caller's node. When a way
    // passes the same node twice, the later entry stays.
    auto it = std::find_if(nodes_.begin(), nodes_.end(), [&](const NodePtr& n) { return n->id() == node.id(); });
    if (it == nodes_.end())
        return false;
    nodes_.erase(it);
    length_ = -1;
    return true;
}

float LuaWayNodeWay::length() const
{
    // A negative length_ means "not computed"; a real sum is at least 0, so the 0 of an empty or
    // one-node way is kept too. Nodes at (0,0), (3,4) and (3,10) give 5 + 6 = 11.
    if (length_ < 0) {
        float sum = 0;
        for (size_t i = 1; i < nodes_.size(); ++i)
            sum += popcap_game::length(nodes_[i - 1]->position(), nodes_[i]->position());
        length_ = sum;
    }
    return length_;
}

void LuaWayNodeWay::debug_draw(LuaGraphicsWrapper& graphics) const
{
    for (size_t i = 1; i < nodes_.size(); ++i)
        graphics.draw_line(nodes_[i - 1]->position(), nodes_[i]->position());
}

LuaWayNodeWay::NodePtr LuaWayNodeWay::node(unsigned index) const
{
    return script_element(nodes_, checked_index(index));
}

void LuaWayNodesMap::add_node(const LuaWayNode& node)
{
    graph_.add_node(key(node));
    // Ways found earlier share the previous copy and keep it; only later answers show the new one.
    nodes_[node.id()] = std::make_shared<LuaWayNode>(node);
    node_list_stale_ = true;
    // Link lists that named a replaced copy are made again.
    forget_links(node.id());
    if (const WayGraph::Links* links = graph_.links(key(node)))
        for (const auto& [other, length] : *links)
            forget_links(static_cast<int>(other));
    changed();
}

void LuaWayNodesMap::remove_node(const LuaWayNode& node)
{
    // The neighbours' cached lists name this node too, so they are dropped while graph_ can still
    // tell who the neighbours are; after graph_.remove_node that knowledge is gone.
    forget_links(node.id());
    if (const WayGraph::Links* links = graph_.links(key(node)))
        for (const auto& [other, length] : *links)
            forget_links(static_cast<int>(other));
    graph_.remove_node(key(node));
    nodes_.erase(node.id());
    node_list_stale_ = true;
    changed();
}

void LuaWayNodesMap::clear()
{
    graph_.clear();
    nodes_.clear();
    // Cleared at once rather than at the next rebuild, so the list does not keep the old nodes
    // alive.
    node_list_.clear();
    node_list_stale_ = true;
    link_lists_.clear();
    changed();
}

// The reference is to the cache itself: its contents change at the first call after nodes were
// added or removed.
const std::vector<LuaWayNodesMap::NodePtr>& LuaWayNodesMap::node_list() const
{
    if (node_list_stale_) {
        node_list_.clear();
        for (const auto& [id, n] : nodes_)
            node_list_.push_back(n);
        node_list_stale_ = false;
    }
    return node_list_;
}

const std::vector<LuaWayNodesMap::NodePtr>& LuaWayNodesMap::link_list(int id) const
{
    auto it = link_lists_.find(id);
    if (it != link_lists_.end())
        return it->second;
    // An empty result is cached as well, so a change of links must call forget_links for both ends
    // or the old list keeps being returned.
    std::vector<NodePtr>& list = link_lists_[id];
    if (const WayGraph::Links* links = graph_.links(static_cast<uint32_t>(id)))
        for (const auto& [other, length] : *links) {
            // A link to an id without a stored node has nothing to show.
            auto n = nodes_.find(static_cast<int>(other));
            if (n != nodes_.end())
                list.push_back(n->second);
        }
    return list;
}

int LuaWayNodesMap::nodes_count() const { return static_cast<int>(node_list().size()); }

LuaWayNodesMap::NodePtr LuaWayNodesMap::node(unsigned index) const
{
    return script_element(node_list(), checked_index(index));
}

// Nodes start without a name, so an empty name finds the first node that was never named.
LuaWayNodesMap::NodePtr LuaWayNodesMap::node(const std::string& name) const
{
    for (const NodePtr& n : node_list())
        if (n->name() == name)
            return n;
    return nullptr;
}

LuaWayNodesMap::NodePtr LuaWayNodesMap::get_link(const LuaWayNode& node, unsigned index) const
{
    return script_element(link_list(node.id()), checked_index(index));
}

int LuaWayNodesMap::links_count(const LuaWayNode& node) const { return static_cast<int>(link_list(node.id()).size()); }

void LuaWayNodesMap::link(const LuaWayNode& a, const LuaWayNode& b)
{
    // Only ids and the weight go into graph_; nodes_ is untouched. Linking a node that was not
    // added gives a link that link_list skips and find_way cannot return.
    graph_.link(key(a), key(b), popcap_game::length(a.position(), b.position()));
    forget_links(a.id());
    forget_links(b.id());
    changed();
}

void LuaWayNodesMap::unlink(const LuaWayNode& a, const LuaWayNode& b)
{
    graph_.unlink(key(a), key(b));
    forget_links(a.id());
    forget_links(b.id());
    changed();
}

void LuaWayNodesMap::occupy(const LuaWayNode& node)
{
    // Link lists include occupied nodes, so they stay valid here; only the search table has to go.
    graph_.occupy(key(node));
    changed();
}

void LuaWayNodesMap::free(const LuaWayNode& node)
{
    graph_.free(key(node));
    changed();
}

bool LuaWayNodesMap::occupied(const LuaWayNode& node) const { return graph_.is_occupied(key(node)); }

bool LuaWayNodesMap::linked(const LuaWayNode& a, const LuaWayNode& b) const { return graph_.is_linked(key(a), key(b)); }

std::shared_ptr<LuaWayNodeWay> LuaWayNodesMap::find_way(const LuaWayNode& from, const LuaWayNode& to) const
{
    // Made at the first search after a change and handed to graph_ again for the next ones, until
    // changed() drops it.
    if (!table_)
        table_ = std::make_shared<WayTable>();
    std::vector<uint32_t> ids;
    if (!graph_.find_way(key(from), key(to), ids, table_.get()))
        return nullptr;
    auto way = std::make_shared<LuaWayNodeWay>();
    for (uint32_t id : ids) {
        auto n = nodes_.find(static_cast<int>(id));
        if (n == nodes_.end())
            return nullptr; // a way through an id the map holds no node for
        way->append(n->second);
    }
    return way;
}

void LuaWayNodesMap::debug_draw(LuaGraphicsWrapper& graphics) const
{
    for (const NodePtr& n : node_list()) {
        if (occupied(*n))
            continue;
        // Links run both ways, so a line between two free nodes is drawn twice, once from each
        // end.
        for (const NodePtr& to : link_list(n->id()))
            if (!occupied(*to))
                graphics.draw_line(n->position(), to->position());
    }
}

} // namespace tovak::popcap_game::kr_engine
