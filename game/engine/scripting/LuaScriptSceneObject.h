#pragma once
// Least form of the script objects whose behaviour a Lua class gives: the script wrapper of its
// script object, when one was made.
#include "game/engine/objects/ScriptSceneObject.h"

#include <memory>

namespace tovak::popcap_game::kr_engine {

class LuaScriptWrapperBase;

class LuaScriptSceneObject : public ScriptSceneObject {
public:
    using ScriptSceneObject::ScriptSceneObject;

    const std::shared_ptr<LuaScriptWrapperBase>& script_wrapper() const { return wrapper_; }
    void set_script_wrapper(std::shared_ptr<LuaScriptWrapperBase> wrapper) { wrapper_ = std::move(wrapper); }

private:
    std::shared_ptr<LuaScriptWrapperBase> wrapper_;
};

} // namespace tovak::popcap_game::kr_engine
