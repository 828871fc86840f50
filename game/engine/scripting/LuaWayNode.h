#pragma once
// "WayNode": one point of a walk graph. Every node made gets the next id of one counter for the whole
// run (copies keep it), so equal ids mean the same node to every map and way.
#include "game/scripting/ScriptValueTypes.h"

#include <string>

namespace tovak::popcap_game::kr_engine {

class LuaWayNode {
public:
    explicit LuaWayNode(const ScriptPosition& position);
    LuaWayNode(float x, float y) : LuaWayNode(ScriptPosition(x, y)) {}

    int id() const { return id_; }
    const ScriptPosition& position() const { return position_; }
    const std::string& name() const { return name_; }
    void set_position(const ScriptPosition& p) { position_ = p; }
    void set_name(const std::string& name) { name_ = name; }

private:
    int id_;
    ScriptPosition position_;
    std::string name_;
};

std::string way_node_text(const LuaWayNode& node); // the id in decimal

} // namespace tovak::popcap_game::kr_engine
