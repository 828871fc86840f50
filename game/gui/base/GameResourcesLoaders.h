#pragma once
// The font and image loaders over the game's resources that controls, spots and markup
// texts are handed. They keep only a weak reference: once the session's resources are gone every
// load gives an empty pointer, and a control that outlives them keeps working without them.
#include "game/gui/base/GameResourcesAnimationLoader.h"
#include "tovak/popcap/gui/Loaders.h"

#include <memory>
#include <string>

namespace tovak::popcap_game {

class GameResources;

namespace gui {

class GameResourcesFontLoader : public popcap::FontLoader {
public:
    explicit GameResourcesFontLoader(std::weak_ptr<GameResources> resources) : resources_(std::move(resources)) {}
    static std::shared_ptr<GameResourcesFontLoader> create(std::weak_ptr<GameResources> resources);
    // The font of the id (in any letter case); empty for an unknown id or without the resources.
    std::shared_ptr<Sexy::Font> load(const std::string& id) override;

private:
    std::weak_ptr<GameResources> resources_;
};

class GameResourcesImageLoader : public popcap::ImageLoader {
public:
    explicit GameResourcesImageLoader(std::weak_ptr<GameResources> resources) : resources_(std::move(resources)) {}
    static std::shared_ptr<GameResourcesImageLoader> create(std::weak_ptr<GameResources> resources);
    // The image (or opacity map) of the id, as the font loader gives fonts.
    std::shared_ptr<Sexy::Image> load(const std::string& id) override;

private:
    std::weak_ptr<GameResources> resources_;
};

// The name under which the menus and the interface panel hand the image loader to framework-layer
// controls built from skin descriptions.
using GameResourcesPopCapImageLoader = GameResourcesImageLoader;

} // namespace gui
} // namespace tovak::popcap_game
