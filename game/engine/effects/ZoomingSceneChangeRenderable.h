#pragma once
// What the scene-change effects that zoom towards a point share: a picture of the old scene, an
// overlay drawn over it, the lens centre kept on the screen for the lens width, the zoom's time with
// a fade at its end, and the wait at the start of the fade while the game still prepares the scene.
#include "game/engine/effects/BaseChangeSceneRenderable.h"
#include "tovak/Point2.h"

#include <cstdint>
#include <memory>

namespace Sexy {
class Graphics;
class Image;
} // namespace Sexy

namespace tovak::popcap_game::kr_engine {

class SceneChangeGame;

class ZoomingSceneChangeRenderable : public BaseChangeSceneRenderable {
public:
    bool is_finished() const override;

    const math::Point2<float>& centre() const { return centre_; }
    float elapsed() const { return elapsed_; }
    SceneChangeGame* game() const { return game_; }
    uint32_t lens_width() const { return lens_width_; }
    float time() const { return time_; }
    float fade_time() const { return fade_time_; }
    float eased_progress() const; // ease(elapsed / time)
    float alpha() const;          // of the picture: 1 until the fade phase

protected:
    ZoomingSceneChangeRenderable(SceneChangeGame* game, std::shared_ptr<Sexy::Image> snapshot,
                                 std::shared_ptr<Sexy::Image> overlay, const math::Point2<int>& centre,
                                 uint32_t lens_width, float time, float fade_time);

    bool preparing() const; // the game still prepares the new scene
    // Steps the elapsed time, held at the start of the fade while the game prepares.
    void advance(float dt);
    // The overlay over the picture, then the wait of a frame while the game prepares.
    void draw_overlay(Sexy::Graphics& g);

    SceneChangeGame* game_;
    std::shared_ptr<Sexy::Image> snapshot_;
    std::shared_ptr<Sexy::Image> overlay_;
    math::Point2<float> centre_;
    uint32_t lens_width_;
    float time_, fade_time_;
    float elapsed_ = 0;
};

} // namespace tovak::popcap_game::kr_engine
