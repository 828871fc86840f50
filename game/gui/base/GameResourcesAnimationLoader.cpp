/*
 * Both loaders forward an id to one helper, which turns their weak reference into a shared one for
 * the length of the call and asks the game resources for the animation.
 */
#include "game/gui/base/GameResourcesAnimationLoader.h"

#include "resources/GameResources.h"

namespace tovak::popcap_game::gui {

namespace {

// The lock is held only for the call.
std::shared_ptr<popcap::a3d::Animation> load_from(const std::weak_ptr<GameResources>& resources, const std::string& id)
{
    // The local shared pointer keeps the resources alive until the look-up returns, even if their
    // last other owner lets go meanwhile.
    const std::shared_ptr<GameResources> held = resources.lock();
    return held ? held->animation(id) : nullptr;
}

} // namespace

std::shared_ptr<GameResourcesAnimationLoader>
GameResourcesAnimationLoader::create(std::weak_ptr<GameResources> resources)
{
    return std::make_shared<GameResourcesAnimationLoader>(std::move(resources));
}

std::shared_ptr<popcap::a3d::Animation> GameResourcesAnimationLoader::load(const std::string& id)
{
    return load_from(resources_, id);
}

std::shared_ptr<GameResourcesPopCapA3DLoader>
GameResourcesPopCapA3DLoader::create(std::weak_ptr<GameResources> resources)
{
    return std::make_shared<GameResourcesPopCapA3DLoader>(std::move(resources));
}

std::shared_ptr<popcap::a3d::Animation> GameResourcesPopCapA3DLoader::load(const std::string& id)
{
    return load_from(resources_, id);
}

} // namespace tovak::popcap_game::gui
