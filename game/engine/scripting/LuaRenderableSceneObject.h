#pragma once
// The scene objects scripts make: a plain or a material object of a name over a resource, saved
// under its own class name.
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/RenderableSceneObject.h"

#include <memory>
#include <string>

namespace tovak::popcap_game::kr_engine {

template <class Base>
class LuaRenderableSceneObject : public Base {
public:
    LuaRenderableSceneObject() = default;
    LuaRenderableSceneObject(const std::string& name, const std::string& resource) : Base(name, 0)
    {
        this->set_resource_name(resource);
    }
    const char* class_name() const override;
};

template <>
inline const char* LuaRenderableSceneObject<RenderableSceneObject>::class_name() const
{
    return "class tovak::popcap_game::kr_engine::LuaRenderableSceneObject<class "
           "tovak::popcap_game::kr_engine::RenderableSceneObject>";
}

template <>
inline const char* LuaRenderableSceneObject<MaterialSceneObject>::class_name() const
{
    return "class tovak::popcap_game::kr_engine::LuaRenderableSceneObject<class "
           "tovak::popcap_game::kr_engine::MaterialSceneObject>";
}

std::shared_ptr<RenderableSceneObject> make_script_scene_object(const std::string& name, const std::string& resource,
                                                                bool material);

} // namespace tovak::popcap_game::kr_engine
