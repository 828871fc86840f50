/*
 * Finds the fader interface by a dynamic cast, so callers need only a BaseScene and not its
 * concrete type.
 */
#include "game/engine/renderables/ContainerFaderRefresh.h"

#include "game/logic/ObjectTree.h"

namespace tovak::popcap_game::kr_engine {

void refresh_container_fader(logic::BaseScene& scene, int deep_level)
{
    if (auto* faded = dynamic_cast<ContainerFaderScene*>(&scene))
        faded->refresh_container_fader(deep_level);
}

} // namespace tovak::popcap_game::kr_engine
