/*
 * Forwards each draw to a weakly held script object, which the lock keeps alive during its
 * callback.
 */
#include "game/engine/scripting/LuaDebugDrawRenderable.h"

#include "game/engine/scripting/LuaGraphicsWrapper.h"
#include "game/engine/scripting/LuaScriptWrapperBase.h"

#include "sexy/Graphics.h"

namespace tovak::popcap_game::kr_engine {

void LuaDebugDrawRenderable::draw(Sexy::Graphics& g)
{
    const auto script = script_.lock();
    if (!script)
        return;
    // Copied by value, because the callback changes colours on this same g.
    const Sexy::Color saved = g.mColor;
    LuaGraphicsWrapper graphics(g);
    script->on_debug_draw(graphics);
    g.SetColor(saved);
}

} // namespace tovak::popcap_game::kr_engine
