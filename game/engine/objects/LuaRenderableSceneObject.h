#pragma once
// Pictures and clickable objects that scripts put into a scene at run time. Their holder reads the
// default manager (no scene file names them), everything a script sets on them but the colour and
// the draw mode is kept in the saved game from the start, and they take their size from their
// picture, or from their animation's box at its start.
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/objects/SceneObjectPropHolders.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <memory>
#include <string>

namespace tovak::popcap_game::kr_engine {

// The size of the resource's picture, else of its animation's box at time 0 (each side rounded
// half away from zero); false when the resources have neither.
bool script_object_size(ObjectResources& resources, const std::string& id, math::Dimensions2<int>& size);
// The scene's resources know the id.
bool script_resource_known(const RenderableSceneObject& object);

template <class T>
class LuaRenderableSceneObject : public T {
public:
    LuaRenderableSceneObject() = default;
    LuaRenderableSceneObject(const std::string& name, const std::string& resource_name) : T(name, 0)
    {
        this->set_resource_name(resource_name);
        this->set_position_saveable(true);
        this->set_angle_saveable(true);
        this->set_alpha_saveable(true);
        this->set_scale_saveable(true);
        this->set_deep_level_saveable(true);
    }

    const char* class_name() const override;

    void save(io::OStream& out) const override
    {
        out.write_i32_le(0);
        T::save(out);
    }
    void load(io::IStream& in) override
    {
        int32_t ignored = 0;
        in.read_i32_le(ignored);
        T::load(in);
    }
    void on_start() override
    {
        T::on_start();
        ObjectScene* scene = object_scene(*this);
        std::shared_ptr<ObjectResources> resources = scene ? scene->scene_resources() : nullptr;
        math::Dimensions2<int> size;
        if (resources && script_object_size(*resources, this->resource_id(), size))
            this->set_dimensions(size);
    }
    std::shared_ptr<popcap::PopCapPropertyHolder> create_property_holder() override
    {
        return std::make_shared<RenderableSceneObjectPropHolder>(this->node_path(), *this);
    }

    // In a scene whose resources know the object's resource id.
    bool exists() const { return script_resource_known(*this); }
};

using LuaObject = LuaRenderableSceneObject<RenderableSceneObject>;
using LuaMaterialObject = LuaRenderableSceneObject<MaterialSceneObject>;

template <>
inline const char* LuaObject::class_name() const
{
    return "class tovak::popcap_game::kr_engine::LuaRenderableSceneObject<class "
           "tovak::popcap_game::kr_engine::RenderableSceneObject>";
}
template <>
inline const char* LuaMaterialObject::class_name() const
{
    return "class tovak::popcap_game::kr_engine::LuaRenderableSceneObject<class "
           "tovak::popcap_game::kr_engine::MaterialSceneObject>";
}

// What the scene's script functions "add_object" (material false) and "add_material_object" do: a
// new script object of the name and resource put into the scene, unless the scene has an object of
// that name already (then that object is answered and nothing is added).
std::shared_ptr<RenderableSceneObject> add_script_object(logic::BaseScene& scene, const std::string& name,
                                                         const std::string& resource_name, bool material);

} // namespace tovak::popcap_game::kr_engine
