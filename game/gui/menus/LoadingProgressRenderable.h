#pragma once
// The bar shown while a scene loads: the plain loading bar, which kills itself at its update once
// the progress reaches 0.999.
#include "game/gui/base/DefaultLoadProgressRenderable.h"

namespace tovak::popcap_game::kr_engine {

class LoadingProgressRenderable : public gui::DefaultLoadProgressRenderable {
public:
    void update(float seconds) override;
};

} // namespace tovak::popcap_game::kr_engine
