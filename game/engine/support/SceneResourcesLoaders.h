#pragma once
// Loaders that read pictures and 3-D animations from the resources of one scene, for renderables
// that load lazily by resource id. They hold the scene's resources object weakly: once it is gone
// every load gives an empty pointer. Nothing loaded is kept.
#include "tovak/popcap/gui/Animation3D.h"
#include "tovak/popcap/gui/Loaders.h"

#include <memory>

namespace tovak::popcap_game::kr_engine {

class SceneResourcesObject;

class SceneResourcesImageLoader : public popcap::ImageLoader {
public:
    explicit SceneResourcesImageLoader(std::weak_ptr<SceneResourcesObject> resources) : resources_(std::move(resources))
    {}
    static std::shared_ptr<SceneResourcesImageLoader> create(std::weak_ptr<SceneResourcesObject> resources);
    std::shared_ptr<Sexy::Image> load(const std::string& id) override;

private:
    std::weak_ptr<SceneResourcesObject> resources_;
};

class SceneResourcesAnimationLoader : public popcap::AnimationLoader {
public:
    explicit SceneResourcesAnimationLoader(std::weak_ptr<SceneResourcesObject> resources)
        : resources_(std::move(resources))
    {}
    static std::shared_ptr<SceneResourcesAnimationLoader> create(std::weak_ptr<SceneResourcesObject> resources);
    std::shared_ptr<popcap::a3d::Animation> load(const std::string& id) override;

private:
    std::weak_ptr<SceneResourcesObject> resources_;
};

} // namespace tovak::popcap_game::kr_engine
