#pragma once
// Shows the new scene by fading from black; time counts only after a drawn frame, so the first frame
// after a long load is black and the fade takes its whole time on screen. A duration of 0 is
// finished at once and draws nothing.
#include "game/engine/effects/BaseChangeSceneRenderable.h"

namespace tovak::popcap_game::kr_engine {

class FadeInCurrentSceneRenderable : public BaseChangeSceneRenderable {
public:
    explicit FadeInCurrentSceneRenderable(float duration) : duration_(duration), remaining_(duration < 0 ? 0 : duration)
    {}

    void update(float dt) override;
    void draw(Sexy::Graphics& g) override;
    bool is_finished() const override { return remaining_ <= 0; }
    float remaining() const { return remaining_; }

private:
    float duration_, remaining_;
    bool drawn_since_update_ = false;
};

} // namespace tovak::popcap_game::kr_engine
