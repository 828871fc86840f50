#pragma once
// "Control": a script's handle to a GUI control. It does not keep the control alive; once the
// control is gone its actions do nothing and its queries answer zeros and false.
#include "game/scripting/ScriptValueTypes.h"

#include <memory>

namespace tovak::popcap {
class Control;
}

namespace tovak::popcap_game {

class LuaControlWrapper {
public:
    LuaControlWrapper() = default;
    explicit LuaControlWrapper(std::weak_ptr<popcap::Control> control) : control_(std::move(control)) {}

    void enable();
    void disable();
    void show();
    void hide();
    void set_position(const ScriptPosition& p); // rounded half away from zero
    ScriptPosition position() const;            // relative to the parent
    ScriptPosition absolute_position() const;   // in window coordinates
    ScriptDimensions dimensions() const;
    bool visible() const;
    bool valid() const { return !control_.expired(); }
    std::shared_ptr<popcap::Control> control() const { return control_.lock(); }

private:
    std::weak_ptr<popcap::Control> control_;
};

} // namespace tovak::popcap_game
