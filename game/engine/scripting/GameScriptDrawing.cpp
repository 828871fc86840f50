/*
 * Kills the debug drawings of game scripts before the scripts themselves are detached.
 */
#include "game/engine/scripting/GameScriptDrawing.h"

#include "game/render/BaseRenderable.h"

namespace tovak::popcap_game::kr_engine {

void release_debug_renderable(LuaGameScripts::Entry& entry)
{
    // The locked pointer keeps the drawing alive until kill() returns, whoever else lets it go.
    if (std::shared_ptr<BaseRenderable> renderable = entry.debug_renderable.lock())
        renderable->kill();
    entry.debug_renderable.reset();
}

void detach_game_scripts(LuaGameScripts& scripts)
{
    for (auto& [name, entry] : scripts.entries())
        release_debug_renderable(entry);
    scripts.detach_all();
}

} // namespace tovak::popcap_game::kr_engine
