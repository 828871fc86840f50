#pragma once
// Least form of the scene object that holds a scene's resources and its items by type: the image
// and animation look-ups by resource id (empty for an id the scene's group does not describe).
#include "game/logic/ObjectTree.h"

#include <memory>
#include <string>

namespace Sexy {
class Image;
}
namespace tovak::popcap::a3d {
class Animation;
}

namespace tovak::popcap_game::kr_engine {

class SceneResourcesObject : public logic::BaseSceneObject {
public:
    virtual std::shared_ptr<Sexy::Image> image(const std::string&) { return nullptr; }
    virtual std::shared_ptr<popcap::a3d::Animation> animation(const std::string&) { return nullptr; }
};

} // namespace tovak::popcap_game::kr_engine
