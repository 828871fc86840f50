#pragma once
// A renderable that covers a scene change; the game kills it once it is finished.
#include "game/render/BaseRenderable.h"

namespace tovak::popcap_game::kr_engine {

class BaseChangeSceneRenderable : public BaseRenderable {
public:
    virtual bool is_finished() const = 0;
};

} // namespace tovak::popcap_game::kr_engine
