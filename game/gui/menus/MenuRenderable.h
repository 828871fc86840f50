#pragma once
// A picture or an animation of the game resources placed by menu properties: the node's "image"
// (a picture id) or else its "animation" (a 3-D animation id, looped by its own data), at its
// "position". Read from the common properties.
#include "game/render/BaseRenderable.h"

#include "tovak/Point2.h"

#include <memory>
#include <string>

namespace Sexy {
class Image;
}

namespace tovak::popcap::a3d {
class AnimationRender;
}

namespace tovak::popcap_game {
class GameResources;
}

namespace tovak::popcap_game::kr_engine {

class MenuRenderable : public BaseRenderable {
public:
    MenuRenderable(std::string path, std::weak_ptr<GameResources> resources);
    ~MenuRenderable() override;

    // True when the node names a picture or an animation the resources hold.
    bool load();
    void unload();
    bool is_loaded() const { return image_ || player_; }

    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;

    const std::string& path() const { return path_; }
    const std::shared_ptr<Sexy::Image>& image() const { return image_; }
    const std::shared_ptr<popcap::a3d::AnimationRender>& player() const { return player_; }
    math::Point2<int> place() const { return position_; }

private:
    std::string path_;
    std::weak_ptr<GameResources> resources_;
    std::shared_ptr<Sexy::Image> image_;
    std::shared_ptr<popcap::a3d::AnimationRender> player_;
    math::Point2<int> position_{0, 0};
};

} // namespace tovak::popcap_game::kr_engine
