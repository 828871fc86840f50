#pragma once
// Least form of the script wrapper of a scripted mini-game: whether the mini-game is active and has
// completed, and whether it can complete now.
#include "game/engine/scripting/LuaScriptWrapperBase.h"

namespace tovak::popcap_game::kr_engine {

class LuaSceneMiniGameWrapper : public LuaScriptWrapperBase {
public:
    using LuaScriptWrapperBase::LuaScriptWrapperBase;

    bool active() const { return active_; }
    void set_active(bool active) { active_ = active; }
    bool completed() const { return completed_; }
    void set_completed(bool completed) { completed_ = completed; }

    // False while not active; else the script's "can_complete" (called with the script itself), and
    // true when that call fails or the script has no such member.
    bool can_complete();

private:
    bool active_ = false;
    bool completed_ = false;
};

} // namespace tovak::popcap_game::kr_engine
