/*
 * Each loader takes a shared hold on the game resources for one look-up and passes the id straight
 * on, so nothing is cached here.
 */
#include "game/gui/base/GameResourcesLoaders.h"

#include "resources/GameResources.h"

namespace tovak::popcap_game::gui {

std::shared_ptr<GameResourcesFontLoader> GameResourcesFontLoader::create(std::weak_ptr<GameResources> resources)
{
    return std::make_shared<GameResourcesFontLoader>(std::move(resources));
}

std::shared_ptr<Sexy::Font> GameResourcesFontLoader::load(const std::string& id)
{
    // Locking once and testing the result leaves no gap in which the resources could go between
    // the test and the use.
    const std::shared_ptr<GameResources> resources = resources_.lock();
    return resources ? resources->font(id) : nullptr;
}

std::shared_ptr<GameResourcesImageLoader> GameResourcesImageLoader::create(std::weak_ptr<GameResources> resources)
{
    return std::make_shared<GameResourcesImageLoader>(std::move(resources));
}

std::shared_ptr<Sexy::Image> GameResourcesImageLoader::load(const std::string& id)
{
    const std::shared_ptr<GameResources> resources = resources_.lock();
    return resources ? resources->image(id) : nullptr;
}

} // namespace tovak::popcap_game::gui
