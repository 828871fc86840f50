#pragma once
// The loaders that turn an animation resource id into the game resources' 3-D animation: the one
// handed to animation spots, and the same behind the framework controls' loader interface (the
// guide, diary, map and touch objects make that one). Each holds the resources weakly: once they
// are gone every load gives an empty pointer.
#include "tovak/popcap/gui/Animation3D.h"

#include <memory>
#include <string>

namespace tovak::popcap_game {

class GameResources;

namespace gui {

class GameResourcesAnimationLoader : public popcap::AnimationLoader {
public:
    explicit GameResourcesAnimationLoader(std::weak_ptr<GameResources> resources) : resources_(std::move(resources)) {}
    static std::shared_ptr<GameResourcesAnimationLoader> create(std::weak_ptr<GameResources> resources);
    // The animation of the id; empty for an id without an animation or without the resources.
    std::shared_ptr<popcap::a3d::Animation> load(const std::string& id) override;

private:
    std::weak_ptr<GameResources> resources_;
};

class GameResourcesPopCapA3DLoader : public popcap::Animation3dLoader {
public:
    explicit GameResourcesPopCapA3DLoader(std::weak_ptr<GameResources> resources) : resources_(std::move(resources)) {}
    static std::shared_ptr<GameResourcesPopCapA3DLoader> create(std::weak_ptr<GameResources> resources);
    std::shared_ptr<popcap::a3d::Animation> load(const std::string& id) override;

private:
    std::weak_ptr<GameResources> resources_;
};

} // namespace gui
} // namespace tovak::popcap_game
