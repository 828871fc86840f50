#pragma once
// Shows the new scene by magnifying a picture of the old one towards a point until a lens width of
// it fills the screen, then fading it out; it holds at the start of the fade while the game still
// prepares the next scene.
#include "game/engine/effects/ZoomingSceneChangeRenderable.h"

namespace tovak::popcap_game::kr_engine {

class ShowSceneZoomInRenderable : public ZoomingSceneChangeRenderable {
public:
    ShowSceneZoomInRenderable(SceneChangeGame* game, std::shared_ptr<Sexy::Image> snapshot,
                              std::shared_ptr<Sexy::Image> overlay, const math::Point2<int>& centre,
                              uint32_t lens_width, float time, float fade_time);

    void update(float dt) override;
    void draw(Sexy::Graphics& g) override;

    // The picture's corners of the next draw: top-left, top-right, bottom-right, bottom-left.
    void corners(float (&out)[4][2]) const;
};

} // namespace tovak::popcap_game::kr_engine
