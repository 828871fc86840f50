#pragma once
// Least form of the mini-game objects a scene attaches, keeps unfinished and chains.
#include "game/logic/ObjectTree.h"

#include <string>

namespace tovak::popcap_game::kr_engine {

class BaseMiniGameSceneObject : public logic::BaseSceneObject {
public:
    BaseMiniGameSceneObject() = default;
    explicit BaseMiniGameSceneObject(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    void set_name(const std::string& name) { name_ = name; }

private:
    std::string name_;
};

} // namespace tovak::popcap_game::kr_engine
