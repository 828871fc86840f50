#pragma once
// Least form of the scene object that holds a scene's resources and its items by type.
#include "game/logic/ObjectTree.h"

namespace tovak::popcap_game::kr_engine {

class SceneResourcesObject : public logic::BaseSceneObject {};

} // namespace tovak::popcap_game::kr_engine
