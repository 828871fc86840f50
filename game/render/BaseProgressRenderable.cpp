#include "game/render/BaseProgressRenderable.h"

namespace tovak::popcap_game {

void BaseProgressRenderable::set_progress(float progress)
{
    if (!(progress >= 0.0f)) // below 0, or no number
        progress = 0.0f;
    else if (progress > 1.0f)
        progress = 1.0f;
    progress_ = progress;
}

} // namespace tovak::popcap_game
