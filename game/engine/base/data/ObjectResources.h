#pragma once
// What a scene object asks of its scene's resources: the pictures and animations of resource ids
// and the kind of an id. The scene's resources object implements it.
#include <memory>
#include <string>
#include <vector>

namespace Sexy {
class Image;
}
namespace tovak::popcap::a3d {
class Animation;
}

namespace tovak::popcap_game::kr_engine {

class ObjectResources {
public:
    enum Kind { unknown = 0, picture = 1, animation_kind = 3 };

    virtual ~ObjectResources() = default;
    virtual std::shared_ptr<Sexy::Image> image(const std::string& id) = 0;                // empty when unknown
    virtual std::shared_ptr<popcap::a3d::Animation> animation(const std::string& id) = 0; // empty when unknown
    virtual int kind(const std::string& id) = 0; // picture, animation_kind, or another value
    // The file path of the resource's description; empty when unknown.
    virtual std::string path(const std::string& id)
    {
        (void)id;
        return {};
    }
    // Every resource id known, in ascending order.
    virtual void ids(std::vector<std::string>& out) = 0;
};

// Loaders over a weak reference to the resources: an empty result once they are gone.
class ObjectImageLoader {
public:
    explicit ObjectImageLoader(std::weak_ptr<ObjectResources> resources) : resources_(std::move(resources)) {}
    std::shared_ptr<Sexy::Image> load(const std::string& id) const
    {
        auto resources = resources_.lock();
        return resources ? resources->image(id) : nullptr;
    }

private:
    std::weak_ptr<ObjectResources> resources_;
};

class ObjectAnimationLoader {
public:
    explicit ObjectAnimationLoader(std::weak_ptr<ObjectResources> resources) : resources_(std::move(resources)) {}
    std::shared_ptr<popcap::a3d::Animation> load(const std::string& id) const
    {
        auto resources = resources_.lock();
        return resources ? resources->animation(id) : nullptr;
    }

private:
    std::weak_ptr<ObjectResources> resources_;
};

} // namespace tovak::popcap_game::kr_engine
