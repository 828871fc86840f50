#pragma once
// The scene objects the engine's scene keeps one of each or finds by name: the key holder, the group
// manager of objects to find by name, the triggers and the blinks object.
#include "game/engine/objects/BlinksSceneObject.h"
#include "game/engine/objects/SceneMarkObjects.h"
#include "game/engine/objects/TriggerSceneObject.h"
#include "game/logic/GameStat.h"
#include "game/logic/ObjectTree.h"
