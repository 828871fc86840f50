#pragma once
// Shows the new scene by magnifying a picture of the old one towards a point until a lens width of
// it fills the screen, then fading it out; it holds at the start of the fade while the game still
// prepares the next scene.
#include "game/engine/effects/BaseChangeSceneRenderable.h"
#include "tovak/Point2.h"

#include <cstdint>
#include <memory>

namespace Sexy {
class Image;
}

namespace tovak::popcap_game::kr_engine {

class SceneChangeGame;

class ShowSceneZoomInRenderable : public BaseChangeSceneRenderable {
public:
    ShowSceneZoomInRenderable(SceneChangeGame* game, std::shared_ptr<Sexy::Image> snapshot,
                              std::shared_ptr<Sexy::Image> overlay, const math::Point2<int>& centre,
                              uint32_t lens_width, float time, float fade_time);

    void update(float dt) override;
    void draw(Sexy::Graphics& g) override;
    bool is_finished() const override;

    const math::Point2<float>& centre() const { return centre_; }
    float elapsed() const { return elapsed_; }
    SceneChangeGame* game() const { return game_; }
    uint32_t lens_width() const { return lens_width_; }
    float time() const { return time_; }
    float fade_time() const { return fade_time_; }
    float eased_progress() const; // ease(elapsed / time)
    float alpha() const;          // of the picture: 1 until the fade phase
    // The picture's corners of the next draw: top-left, top-right, bottom-right, bottom-left.
    void corners(float (&out)[4][2]) const;

private:
    SceneChangeGame* game_;
    std::shared_ptr<Sexy::Image> snapshot_;
    std::shared_ptr<Sexy::Image> overlay_;
    math::Point2<float> centre_;
    uint32_t lens_width_;
    float time_, fade_time_;
    float elapsed_ = 0;
};

} // namespace tovak::popcap_game::kr_engine
