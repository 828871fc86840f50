#pragma once
// Changes an image renderable, held weakly, over a time: the first step with the target alive
// starts the change, each step before the end applies the share of the time passed and the step
// that reaches the end applies the end state, then runs the done callback and finishes. A target
// gone or dead ends the controller (with the done callback) untouched; a finished one steps no more.
#include "game/render/BaseController.h"

#include <functional>
#include <memory>

namespace tovak::popcap_game {

class ImageRenderable;

class TimedImageController : public BaseController {
public:
    void step(float dt) final;
    void set_on_done(std::function<void()> on_done) { on_done_ = std::move(on_done); }

protected:
    TimedImageController(std::weak_ptr<ImageRenderable> target, float duration);

    virtual void start(ImageRenderable& target) { (void)target; }
    // t: the share of the time passed, above 0 and below 1.
    virtual void apply(ImageRenderable& target, float t) = 0;
    virtual void apply_end(ImageRenderable& target) = 0;

private:
    void done();

    std::weak_ptr<ImageRenderable> target_;
    float duration_, remaining_;
    bool started_ = false;
    std::function<void()> on_done_;
};

} // namespace tovak::popcap_game
