/*
 * Resolves picture and animation ids through a scene's resources object while leaving that
 * object's lifetime to its owners.
 */
#include "game/engine/support/SceneResourcesLoaders.h"

#include "game/engine/base/data/SceneResourcesObject.h"

namespace tovak::popcap_game::kr_engine {

std::shared_ptr<SceneResourcesImageLoader> SceneResourcesImageLoader::create(std::weak_ptr<SceneResourcesObject> r)
{
    return std::make_shared<SceneResourcesImageLoader>(std::move(r));
}

std::shared_ptr<Sexy::Image> SceneResourcesImageLoader::load(const std::string& id)
{
    // Held until the return, so the resources cannot be destroyed in the middle of the lookup when
    // their last other owner lets go. The animation loader below does the same.
    const auto resources = resources_.lock();
    return resources ? resources->image(id) : nullptr;
}

std::shared_ptr<SceneResourcesAnimationLoader>
SceneResourcesAnimationLoader::create(std::weak_ptr<SceneResourcesObject> r)
{
    return std::make_shared<SceneResourcesAnimationLoader>(std::move(r));
}

std::shared_ptr<popcap::a3d::Animation> SceneResourcesAnimationLoader::load(const std::string& id)
{
    const auto resources = resources_.lock();
    return resources ? resources->animation(id) : nullptr;
}

} // namespace tovak::popcap_game::kr_engine
