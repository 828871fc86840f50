#pragma once
// "WayNode": one point of a walk graph, with the id the graph knows it by and a name.
#include "game/scripting/ScriptValueTypes.h"

#include <string>

namespace tovak::popcap_game::kr_engine {

class LuaWayNode {
public:
    LuaWayNode() = default;
    LuaWayNode(int id, const ScriptPosition& position, const std::string& name)
        : id_(id), position_(position), name_(name)
    {}

    int id() const { return id_; }
    const ScriptPosition& position() const { return position_; }
    const std::string& name() const { return name_; }
    void set_position(const ScriptPosition& p) { position_ = p; }
    void set_name(const std::string& name) { name_ = name; }

private:
    int id_ = 0;
    ScriptPosition position_{0, 0};
    std::string name_;
};

std::string way_node_text(const LuaWayNode& node); // the id in decimal

} // namespace tovak::popcap_game::kr_engine
