#pragma once
// The pictures and animations of the game resources placed by a menu node: its "spots_count" spots,
// each a node "spot_" + i naming by "res_id" a picture (or, when no picture has the id, a 3-D
// animation), with its "position" and "deep_level" (drawn from the lowest level up, spot order
// within a level). Read from the common properties when loaded.
#include "game/render/BaseRenderable.h"

#include "tovak/Point2.h"

#include <memory>
#include <string>
#include <vector>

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
    struct Spot {
        std::string res_id;
        std::shared_ptr<Sexy::Image> image;
        std::shared_ptr<popcap::a3d::AnimationRender> player;
        math::Point2<int> position{0, 0};
        int deep_level = 0;
    };

    MenuRenderable(std::string path, std::weak_ptr<GameResources> resources);
    ~MenuRenderable() override;

    // True when a spot of the node shows a picture or an animation the resources hold.
    bool load();
    void unload();
    bool is_loaded() const { return !spots_.empty(); }

    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;

    const std::string& path() const { return path_; }
    // The spots that show something, in drawing order.
    const std::vector<Spot>& spots() const { return spots_; }

private:
    std::string path_;
    std::weak_ptr<GameResources> resources_;
    std::vector<Spot> spots_;
};

} // namespace tovak::popcap_game::kr_engine
