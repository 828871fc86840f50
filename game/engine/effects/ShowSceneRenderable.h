#pragma once
// Shows the new scene by fading a screenshot of the old screen out above a black rectangle, which
// fades out in its turn over the wait once the game has prepared the scene; while the game prepares
// the rectangle stays opaque and the wait does not count.
#include "game/engine/effects/AlphaFaderImageRenderable.h"
#include "game/engine/effects/BaseChangeSceneRenderable.h"

namespace tovak::popcap_game::kr_engine {

class SceneChangeGame;

class ShowSceneRenderable : public BaseChangeSceneRenderable {
public:
    ShowSceneRenderable(std::shared_ptr<Sexy::Image> screenshot, SceneChangeGame* game, float fade_time, float wait);

    void set_position(const math::Point2<int>& p) { fader_.set_position(p); }
    void update(float dt) override;
    void draw(Sexy::Graphics& g) override;
    bool is_finished() const override { return fader_.is_dead() && wait_remaining_ == 0; }

    const AlphaFaderImageRenderable& fader() const { return fader_; }
    int black_alpha() const; // the black rectangle's alpha of the next draw
    float wait_remaining() const { return wait_remaining_; }

private:
    SceneChangeGame* game_;
    AlphaFaderImageRenderable fader_;
    float wait_total_, wait_remaining_;
};

} // namespace tovak::popcap_game::kr_engine
