#pragma once
// Least form of the scene objects driven by scripts: the scene offers them its input events.
#include "game/logic/ObjectTree.h"

#include <string>

namespace tovak::popcap_game::kr_engine {

class ScriptSceneObject : public logic::BaseSceneObject {
public:
    ScriptSceneObject() = default;
    explicit ScriptSceneObject(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    void set_name(const std::string& name) { name_ = name; }

private:
    std::string name_;
};

} // namespace tovak::popcap_game::kr_engine
