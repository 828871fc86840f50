#pragma once
// The intro of one 3-D animation, played once; a click ends it only over a background.
#include "game/gui/base/BaseIntro.h"

#include "animation/render/AnimationRender.h"

namespace tovak::popcap_game::gui {

class SimpleIntro : public BaseIntro {
public:
    void update(float seconds) override { player_.update(seconds); }
    void draw(Sexy::Graphics& g) override { player_.draw(g); }
    // Finished from the first time the player's time reaches the animation's length; the overrun is
    // the time past it, and a finished simple intro was never skipped.
    bool is_finished(float* overrun, bool* skipped) override;
    bool skip(bool has_background) override { return has_background; }

    popcap::a3d::AnimationRender& player() { return player_; }

private:
    popcap::a3d::AnimationRender player_;
};

} // namespace tovak::popcap_game::gui
