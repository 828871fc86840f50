#include "game/engine/scripting/LuaGraphicsWrapper.h"
#include "game/engine/scripting/LuaWayNodesMap.h"

#include "game/scripting/ScriptGeometry.h"
#include "game/scripting/ScriptIndex.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

namespace {

int checked_index(unsigned index) { return index > 0x7FFFFFFFu ? 0 : static_cast<int>(index); }

const std::vector<LuaWayNodesMap::NodePtr> no_links;

} // namespace

std::string way_node_text(const LuaWayNode& node) { return std::to_string(node.id()); }

void LuaWayNodeWay::add_node(const LuaWayNode& node)
{
    nodes_.push_back(std::make_shared<LuaWayNode>(node));
    length_ = -1;
}

float LuaWayNodeWay::length() const
{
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

LuaWayNodesMap::NodePtr LuaWayNodesMap::add_node(const LuaWayNode& node)
{
    auto copy = std::make_shared<LuaWayNode>(node);
    nodes_.push_back(copy);
    graph_.add_node(static_cast<uint32_t>(node.id()));
    changed();
    return copy;
}

void LuaWayNodesMap::clear()
{
    nodes_.clear();
    links_.clear();
    graph_.clear();
    changed();
}

LuaWayNodesMap::NodePtr LuaWayNodesMap::node(unsigned index) const
{
    return script_element(nodes_, checked_index(index));
}

LuaWayNodesMap::NodePtr LuaWayNodesMap::node(const std::string& name) const
{
    for (const NodePtr& n : nodes_)
        if (n->name() == name)
            return n;
    return nullptr;
}

LuaWayNodesMap::NodePtr LuaWayNodesMap::by_id(int id) const
{
    for (const NodePtr& n : nodes_)
        if (n->id() == id)
            return n;
    return nullptr;
}

LuaWayNodesMap::NodePtr LuaWayNodesMap::get_link(const LuaWayNode& node, unsigned index) const
{
    auto it = links_.find(node.id());
    return script_element(it == links_.end() ? no_links : it->second, checked_index(index));
}

int LuaWayNodesMap::links_count(const LuaWayNode& node) const
{
    auto it = links_.find(node.id());
    return it == links_.end() ? 0 : static_cast<int>(it->second.size());
}

void LuaWayNodesMap::link(const LuaWayNode& a, const LuaWayNode& b)
{
    const NodePtr na = by_id(a.id());
    const NodePtr nb = by_id(b.id());
    if (!na || !nb)
        return;
    auto add = [this](const NodePtr& from, const NodePtr& to) {
        auto& list = links_[from->id()];
        if (std::find(list.begin(), list.end(), to) == list.end())
            list.push_back(to);
    };
    add(na, nb);
    add(nb, na);
    graph_.link(static_cast<uint32_t>(na->id()), static_cast<uint32_t>(nb->id()),
                popcap_game::length(na->position(), nb->position()));
    changed();
}

void LuaWayNodesMap::unlink(const LuaWayNode& a, const LuaWayNode& b)
{
    auto drop = [this](int from, int to) {
        auto it = links_.find(from);
        if (it == links_.end())
            return;
        auto& list = it->second;
        list.erase(std::remove_if(list.begin(), list.end(), [to](const NodePtr& n) { return n->id() == to; }),
                   list.end());
    };
    drop(a.id(), b.id());
    drop(b.id(), a.id());
    graph_.unlink(static_cast<uint32_t>(a.id()), static_cast<uint32_t>(b.id()));
    changed();
}

void LuaWayNodesMap::occupy(const LuaWayNode& node)
{
    graph_.occupy(static_cast<uint32_t>(node.id()));
    changed();
}

void LuaWayNodesMap::free(const LuaWayNode& node)
{
    graph_.free(static_cast<uint32_t>(node.id()));
    changed();
}

bool LuaWayNodesMap::is_occupied(const LuaWayNode& node) const
{
    return graph_.is_occupied(static_cast<uint32_t>(node.id()));
}

std::shared_ptr<LuaWayNodeWay> LuaWayNodesMap::find_way(const LuaWayNode& from, const LuaWayNode& to) const
{
    auto way = std::make_shared<LuaWayNodeWay>();
    std::vector<uint32_t> ids;
    if (graph_.find_way(static_cast<uint32_t>(from.id()), static_cast<uint32_t>(to.id()), ids, &table_))
        for (uint32_t id : ids)
            if (const NodePtr n = by_id(static_cast<int>(id)))
                way->add_node(*n);
    return way;
}

void LuaWayNodesMap::debug_draw(LuaGraphicsWrapper& graphics) const
{
    for (const NodePtr& n : nodes_) {
        if (is_occupied(*n))
            continue;
        auto it = links_.find(n->id());
        if (it == links_.end())
            continue;
        for (const NodePtr& to : it->second)
            if (!is_occupied(*to))
                graphics.draw_line(n->position(), to->position());
    }
}

} // namespace tovak::popcap_game::kr_engine
