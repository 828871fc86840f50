#pragma once
// Shows the new scene through a lens animation built from a picture of the old one, zooming towards
// a point, then fading it out. It stops the game's object updates while it zooms and starts them
// again when the fade begins, or when it is destroyed before.
#include "game/engine/effects/ZoomingSceneChangeRenderable.h"

namespace Sexy {
class RTImage;
}

namespace tovak::popcap::a3d {
class AnimationRender;
}

namespace tovak::popcap_game::kr_engine {

class ShowSceneFishEyeRenderable : public ZoomingSceneChangeRenderable {
public:
    ShowSceneFishEyeRenderable(SceneChangeGame* game, std::shared_ptr<Sexy::Image> snapshot,
                               std::shared_ptr<Sexy::Image> overlay, const math::Point2<int>& centre,
                               uint32_t lens_width, float time, float fade_time);
    ~ShowSceneFishEyeRenderable() override;

    void update(float dt) override;
    void draw(Sexy::Graphics& g) override;

    bool update_resumed() const { return update_resumed_; }
    const std::shared_ptr<popcap::a3d::AnimationRender>& lens() const { return lens_; }

private:
    void draw_lens(Sexy::Graphics& g);

    std::shared_ptr<popcap::a3d::AnimationRender> lens_;
    std::shared_ptr<Sexy::RTImage> target_;
    bool update_resumed_ = false;
};

} // namespace tovak::popcap_game::kr_engine
