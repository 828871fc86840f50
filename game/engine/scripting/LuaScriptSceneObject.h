#pragma once
// Least form of the script objects whose behaviour a Lua class gives.
#include "game/engine/objects/ScriptSceneObject.h"

namespace tovak::popcap_game::kr_engine {

class LuaScriptSceneObject : public ScriptSceneObject {
public:
    using ScriptSceneObject::ScriptSceneObject;
};

} // namespace tovak::popcap_game::kr_engine
