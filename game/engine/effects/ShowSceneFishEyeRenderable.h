#pragma once
// Shows the new scene through a lens animation built from a picture of the old one, zooming towards
// a point, then fading it out. It stops the game's object updates while it zooms and starts them
// again when the fade begins, or when it is destroyed before.
#include "game/engine/effects/BaseChangeSceneRenderable.h"
#include "tovak/Point2.h"

#include <cstdint>
#include <memory>

namespace Sexy {
class Image;
class RTImage;
} // namespace Sexy

namespace tovak::popcap::a3d {
class AnimationRender;
}

namespace tovak::popcap_game::kr_engine {

class SceneChangeGame;

class ShowSceneFishEyeRenderable : public BaseChangeSceneRenderable {
public:
    ShowSceneFishEyeRenderable(SceneChangeGame* game, std::shared_ptr<Sexy::Image> snapshot,
                               std::shared_ptr<Sexy::Image> overlay, const math::Point2<int>& centre,
                               uint32_t lens_width, float time, float fade_time);
    ~ShowSceneFishEyeRenderable() override;

    void update(float dt) override;
    void draw(Sexy::Graphics& g) override;
    bool is_finished() const override;

    const math::Point2<float>& centre() const { return centre_; }
    float elapsed() const { return elapsed_; }
    SceneChangeGame* game() const { return game_; }
    uint32_t lens_width() const { return lens_width_; }
    float time() const { return time_; }
    float fade_time() const { return fade_time_; }
    bool update_resumed() const { return update_resumed_; }
    const std::shared_ptr<popcap::a3d::AnimationRender>& lens() const { return lens_; }

private:
    void draw_lens(Sexy::Graphics& g);

    SceneChangeGame* game_;
    std::shared_ptr<Sexy::Image> snapshot_;
    std::shared_ptr<Sexy::Image> overlay_;
    math::Point2<float> centre_;
    uint32_t lens_width_;
    float time_, fade_time_;
    std::shared_ptr<popcap::a3d::AnimationRender> lens_;
    std::shared_ptr<Sexy::RTImage> target_;
    float elapsed_ = 0;
    bool update_resumed_ = false;
};

} // namespace tovak::popcap_game::kr_engine
