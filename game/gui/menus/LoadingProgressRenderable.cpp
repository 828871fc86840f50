#include "game/gui/menus/LoadingProgressRenderable.h"

namespace tovak::popcap_game::kr_engine {

void LoadingProgressRenderable::update(float seconds)
{
    (void)seconds;
    if (progress() >= 0.999f)
        kill();
}

} // namespace tovak::popcap_game::kr_engine
