#pragma once
// Least form of the script objects whose behaviour a Lua class gives, with the renderables its
// script made (kept weakly).
#include "game/engine/objects/ScriptSceneObject.h"

#include <memory>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class SceneObjectRenderableInterface;

class LuaScriptSceneObject : public ScriptSceneObject {
public:
    using ScriptSceneObject::ScriptSceneObject;

    using Renderables = std::vector<std::weak_ptr<SceneObjectRenderableInterface>>;
    const Renderables& created_renderables() const { return renderables_; }
    void add_created_renderable(std::weak_ptr<SceneObjectRenderableInterface> r)
    {
        renderables_.push_back(std::move(r));
    }

private:
    Renderables renderables_;
};

} // namespace tovak::popcap_game::kr_engine
