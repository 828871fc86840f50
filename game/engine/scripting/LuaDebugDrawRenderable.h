#pragma once
// The renderable that lets a script draw diagnostics over the scene: each draw hands the graphics,
// wrapped for scripts, to the script object's debug-draw callback. The script cannot change the
// colour of what is drawn after it; a script object that is gone draws nothing.
#include "game/render/BaseRenderable.h"

#include <memory>

namespace tovak::popcap_game::kr_engine {

class LuaScriptWrapperBase;

class LuaDebugDrawRenderable : public BaseRenderable {
public:
    explicit LuaDebugDrawRenderable(std::weak_ptr<LuaScriptWrapperBase> script) : script_(std::move(script)) {}

    void draw(Sexy::Graphics& g) override;

private:
    std::weak_ptr<LuaScriptWrapperBase> script_;
};

} // namespace tovak::popcap_game::kr_engine
