#pragma once
// Least form of the script wrapper of a scripted mini-game: whether the mini-game is active and has
// completed, whether it can complete now, and its activation, which enters the mini-game's skipable
// block (named after the script) when it can be entered.
#include "game/engine/scripting/LuaScriptWrapperBase.h"

#include <string>

namespace tovak::popcap_game::kr_engine {

class ScriptSceneObject;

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

    // Makes the mini-game active; when the script's object is in a scene, tries to enter it.
    void activate(ScriptSceneObject& object);
    // Enters the block "name" (with the time of "root/common/skipable_block"), switches the scene's
    // pan and zoom off unless the mini-game keeps them, sets the game information of the
    // mini-game and posts "minigame_enter"; only once, while it can complete and is not complete.
    void try_to_enter(ScriptSceneObject& object);
    bool block_entered() const { return block_entered_; }
    bool pan_zoom_enabled() const { return pan_zoom_enabled_; }
    void set_pan_zoom_enabled(bool enabled) { pan_zoom_enabled_ = enabled; }

private:
    bool active_ = false;
    bool completed_ = false;
    bool block_entered_ = false;
    bool pan_zoom_enabled_ = false;
};

} // namespace tovak::popcap_game::kr_engine
