#pragma once
// An intro the main menu plays before it shows itself: updated and drawn each frame until it
// reports its end, and asked whether it may end when the player clicks.
namespace Sexy {
class Graphics;
}

namespace tovak::popcap_game::gui {

class BaseIntro {
public:
    virtual ~BaseIntro() = default;
    virtual void update(float seconds) = 0;
    virtual void draw(Sexy::Graphics& g) = 0;
    // True once the intro has ended; then `overrun` (may be null) receives the seconds played beyond
    // the end and `skipped` (may be null) whether it ended by skipping.
    virtual bool is_finished(float* overrun, bool* skipped) = 0;
    // Asked on a click; true when the intro agrees to end now.
    virtual bool skip(bool has_background) = 0;
};

} // namespace tovak::popcap_game::gui
