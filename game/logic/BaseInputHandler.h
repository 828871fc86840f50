#pragma once
// Least form of the base of the objects that turn a scene's pointer, touch and key input into game
// actions: a scene object that a scene owns, attaches and saves like any other. The input
// operations and the announcement to the in-game screen come with the full class.
#include "game/logic/ObjectTree.h"

namespace tovak::popcap_game::logic {

class BaseInputHandler : public BaseSceneObject {};

} // namespace tovak::popcap_game::logic
