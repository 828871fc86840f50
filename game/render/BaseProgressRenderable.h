#pragma once
// The base of progress bars: a renderable with a progress between 0 and 1 that it draws from.
#include "game/render/BaseRenderable.h"

namespace tovak::popcap_game {

class BaseProgressRenderable : public BaseRenderable {
public:
    void set_progress(float progress); // clamped into [0, 1]
    float progress() const { return progress_; }

private:
    float progress_ = 0.0f;
};

} // namespace tovak::popcap_game
