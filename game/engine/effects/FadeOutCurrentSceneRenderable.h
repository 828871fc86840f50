#pragma once
// Hides the old scene by fading the screen to black over a time; a duration of 0 is finished at
// once and draws nothing.
#include "game/engine/effects/BaseChangeSceneRenderable.h"

namespace tovak::popcap_game::kr_engine {

class FadeOutCurrentSceneRenderable : public BaseChangeSceneRenderable {
public:
    explicit FadeOutCurrentSceneRenderable(float duration) : duration_(duration), remaining_(duration) {}

    void update(float dt) override;
    void draw(Sexy::Graphics& g) override;
    bool is_finished() const override { return remaining_ <= 0; }
    float remaining() const { return remaining_; }

private:
    float duration_, remaining_;
};

} // namespace tovak::popcap_game::kr_engine
