#pragma once
// Least forms of the scene objects the engine's scene keeps one of each: the key holder, the group
// manager of objects to find by name and the blink object; and of the trigger objects it finds by
// name.
#include "game/logic/GameStat.h"
#include "game/logic/ObjectTree.h"

#include <string>

namespace tovak::popcap_game::kr_engine {

class KeyHolderSceneObject : public logic::BaseSceneObject {};

class ItemsByNameGroupManagerSceneObject : public logic::BaseSceneObject, public GroupCompletion {
public:
    bool all_groups_complete() const override { return false; } // no groups kept yet
};

class BlinksSceneObject : public logic::BaseSceneObject {
public:
    virtual void stop_blinks() {} // kills the blink renderables it shows
};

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
