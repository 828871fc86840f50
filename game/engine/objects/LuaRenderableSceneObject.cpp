#include "game/engine/objects/LuaRenderableSceneObject.h"
#include "game/engine/objects/objects_local.h"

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

} // namespace tovak::popcap_game::kr_engine
