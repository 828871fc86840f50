#pragma once
// The show effect of a pushed popup: the screen below darkens while a picture of the popup fades in
// over it, in the middle of the screen where the popup is placed. The owning screen steps it once
// a frame while it runs (the base screen ends it once it stops running) and hands it out as its
// show effect.
#include "tovak/popcap/gui/StringPushButton.h"

#include <memory>

namespace Sexy {
class Graphics;
class MemoryImage;
} // namespace Sexy

namespace tovak::popcap {
class BasicScreen;
}

namespace tovak::popcap_game::gui {

class GameScreenSystem;

class FaderPushScreenEffect : public popcap::PushScreenEffect {
public:
    // A duration of 0 or less (or no number) ends the effect at its first step.
    FaderPushScreenEffect(popcap::BasicScreen* screen, GameScreenSystem* screen_system, float duration);
    ~FaderPushScreenEffect() override;

    // Back to progress 0 with a new picture of the screen's root control.
    void start() override;
    // Adds the last frame's share of the duration; true while the progress is below 1.
    bool step();
    bool is_running() const override { return progress_ < 1; }
    void draw(Sexy::Graphics& g) override;

    float progress() const { return progress_; }
    float rate() const { return rate_; }
    const Sexy::MemoryImage* snapshot() const { return snapshot_.get(); }

private:
    GameScreenSystem* screen_system_;
    std::unique_ptr<Sexy::MemoryImage> snapshot_;
    float progress_ = 0;
    float rate_;
};

} // namespace tovak::popcap_game::gui
