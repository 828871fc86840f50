/*
 * Supports objects that scripts add to a scene: it measures their resource, checks that the
 * resource is known, and adds each object under a name looked up first, so that repeated calls
 * with one name answer the same object.
 */
#include "game/engine/objects/LuaRenderableSceneObject.h"
#include "game/engine/objects/objects_local.h"

#include "game/logic/ObjectTree.h"

#include "animation/Model.h"
#include "sexy/Image.h"

namespace tovak::popcap_game::kr_engine {

bool script_object_size(ObjectResources& resources, const std::string& id, math::Dimensions2<int>& size)
{
    if (std::shared_ptr<Sexy::Image> image = resources.image(id)) {
        size = {image->GetWidth(), image->GetHeight()};
        return true;
    }
    if (std::shared_ptr<popcap::a3d::Animation> animation = resources.animation(id)) {
        // A box from -10.5 to 20 is 30.5 wide and gives a width of 31.
        const auto box = animation->bounds_at(0);
        size = {round_half_away(box.right - box.left), round_half_away(box.bottom - box.top)};
        return true;
    }
    return false;
}

bool script_resource_known(const RenderableSceneObject& object)
{
    ObjectScene* scene = object.owner() ? object_scene(object) : nullptr;
    std::shared_ptr<ObjectResources> resources = scene ? scene->scene_resources() : nullptr;
    return resources && resources->kind(object.resource_id()) != ObjectResources::unknown;
}

std::shared_ptr<RenderableSceneObject> add_script_object(logic::BaseScene& scene, const std::string& name,
                                                         const std::string& resource_name, bool material)
{
    // Only renderable objects are compared, so another kind of object with this name does not stop
    // the adding. When a match is found, resource_name and material are ignored, even if they
    // differ from the found object's.
    for (size_t i = 0; i < scene.objects_count(); ++i)
        if (auto o = std::dynamic_pointer_cast<RenderableSceneObject>(scene.object_at(static_cast<unsigned>(i))))
            if (o->name() == name)
                return o;
    std::shared_ptr<RenderableSceneObject> made;
    if (material)
        made = std::make_shared<LuaMaterialObject>(name, resource_name);
    else
        made = std::make_shared<LuaObject>(name, resource_name);
    scene.add_object(made);
    return made;
}

} // namespace tovak::popcap_game::kr_engine
