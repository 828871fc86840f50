#pragma once
// Fades the alpha of a scene object's renderable from one value to another (both clamped into [0, 1]
// at start) at a rate of 1 / duration per second, whatever the distance: 0.5 to 0 over a duration of 1
// ends after 0.5 s. Equal ends or a duration of 0 or less finish at start. At the end the object's
// scene renews its container fader for the object's deep level.
#include "game/engine/objects/RenderableSceneObjectController.h"

#include <functional>

namespace tovak::popcap_game::kr_engine {

class RenderableSceneObjectFadeController : public RenderableSceneObjectController {
public:
    RenderableSceneObjectFadeController(float from, float to, float duration)
        : from_(from), current_(from), to_(to), duration_(duration)
    {}

    void start() override;
    void step(float dt) override;
    void set_on_done(std::function<void()> on_done) { on_done_ = std::move(on_done); }

    float current() const { return current_; }
    float from() const { return from_; }
    float to() const { return to_; }

private:
    void apply();
    void done();

    float from_, current_, to_;
    float duration_;
    std::function<void()> on_done_;
};

} // namespace tovak::popcap_game::kr_engine
