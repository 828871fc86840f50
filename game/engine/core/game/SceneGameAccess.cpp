/*
 * Narrows the logic layer's game pointer to the engine's game at run time, then forwards the
 * request.
 */
#include "game/engine/core/game/SceneGameAccess.h"

#include "game/engine/core/game/KestrelRoadGame.h"

namespace tovak::popcap_game::kr_engine {

VoiceRegister* voices_of(logic::BaseGame* game)
{
    // A null game also casts to null, so callers need not test it.
    auto* engine_game = dynamic_cast<KestrelRoadGame*>(game);
    return engine_game ? &engine_game->voices() : nullptr;
}

void ensure_static_data(logic::BaseGame* game, const logic::BaseScene& scene)
{
    if (auto* engine_game = dynamic_cast<KestrelRoadGame*>(game))
        engine_game->static_data().ensure_scene(scene);
}

} // namespace tovak::popcap_game::kr_engine
