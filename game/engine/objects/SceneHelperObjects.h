#pragma once
// The scene objects the engine's scene keeps one of each (the key holder and the group manager of
// objects to find by name are the real ones; the blink object is a least form) and the least form
// of the trigger objects it finds by name.
#include "game/engine/objects/SceneMarkObjects.h"
#include "game/logic/GameStat.h"
#include "game/logic/ObjectTree.h"

#include <string>

namespace tovak::popcap_game::kr_engine {

class BlinksSceneObject : public logic::BaseSceneObject {};

class TriggerSceneObject : public logic::BaseSceneObject {
public:
    TriggerSceneObject() = default;
    explicit TriggerSceneObject(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    void set_name(const std::string& name) { name_ = name; }

private:
    std::string name_;
};

} // namespace tovak::popcap_game::kr_engine
