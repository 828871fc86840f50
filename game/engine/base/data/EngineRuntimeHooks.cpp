#include "game/engine/base/data/EngineRuntimeHooks.h"

namespace tovak::popcap_game::kr_engine {

EngineRuntimeHooks& engine_runtime_hooks()
{
    static EngineRuntimeHooks hooks;
    return hooks;
}

} // namespace tovak::popcap_game::kr_engine
