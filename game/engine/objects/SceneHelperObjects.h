#pragma once
// The scene objects the engine's scene keeps one of each or finds by name: the key holder, the group
// manager of objects to find by name, the triggers, and the least form of the blink object.
#include "game/engine/objects/SceneMarkObjects.h"
#include "game/engine/objects/TriggerSceneObject.h"
#include "game/logic/GameStat.h"
#include "game/logic/ObjectTree.h"

#include <string>

namespace tovak::popcap_game::kr_engine {

class BlinksSceneObject : public logic::BaseSceneObject {
public:
    virtual void stop_blinks() {} // kills the blink renderables it shows
};

} // namespace tovak::popcap_game::kr_engine
