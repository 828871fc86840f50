#pragma once
// Least form of a scene object the player picks up and carries to another place: its take
// conditions, the actions it runs when they fail, its carried mode, its use where it is dropped and
// whether a dropped object flies back to its place. By default it can be taken, refuses nothing,
// is used nowhere and flies back.
#include "game/engine/objects/MaterialSceneObject.h"

#include <string>

namespace tovak::popcap_game::kr_engine {

class ObjectInHandSceneObject : public MaterialSceneObject {
public:
    using MaterialSceneObject::MaterialSceneObject;

    virtual bool can_take() { return true; }
    // Runs the actions for a refused take; whether any ran.
    virtual bool run_refusal_actions() { return false; }
    virtual void begin_carry() {}
    virtual void end_carry() {}
    // Tries the object's use on what lies under it; true when the hand is to be emptied.
    virtual bool use_at_place() { return false; }
    virtual bool fly_back() const { return fly_back_; }
    void set_fly_back(bool on) { fly_back_ = on; }

    const std::string& state() const { return state_; }
    virtual void set_state(const std::string& state) { state_ = state; }

private:
    bool fly_back_ = true;
    std::string state_ = "normal";
};

} // namespace tovak::popcap_game::kr_engine
