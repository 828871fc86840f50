#pragma once
// Least form of the scene objects the player can point at and click; the scene keeps them sorted by
// deep level.
#include "game/engine/objects/RenderableSceneObject.h"

namespace tovak::popcap_game::kr_engine {

class MaterialSceneObject : public RenderableSceneObject {
public:
    using RenderableSceneObject::RenderableSceneObject;
};

} // namespace tovak::popcap_game::kr_engine
