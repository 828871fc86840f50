#pragma once
// Fades the alpha of an image renderable, held weakly, from one value to another (both clamped into
// [0, 1]) over a time. A target gone or dead ends the controller (with the done callback) untouched.
#include "game/render/BaseController.h"

#include <functional>
#include <memory>

namespace tovak::popcap_game {

class ImageRenderable;

class AlphaImageRenderableController : public BaseController {
public:
    AlphaImageRenderableController(std::weak_ptr<ImageRenderable> target, float from, float to, float duration);

    void step(float dt) override;
    void set_on_done(std::function<void()> on_done) { on_done_ = std::move(on_done); }
    float from() const { return from_; }
    float to() const { return to_; }

private:
    void done();

    std::weak_ptr<ImageRenderable> target_;
    float from_, to_;
    float duration_, remaining_;
    std::function<void()> on_done_;
};

} // namespace tovak::popcap_game
