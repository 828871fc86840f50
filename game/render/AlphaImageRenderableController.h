#pragma once
// Fades the alpha of an image renderable, held weakly, from one value to another (both clamped into
// [0, 1]) over a time. A target gone or dead ends the controller (with the done callback) untouched.
#include "game/render/TimedImageController.h"

#include <memory>

namespace tovak::popcap_game {

class ImageRenderable;

class AlphaImageRenderableController : public TimedImageController {
public:
    AlphaImageRenderableController(std::weak_ptr<ImageRenderable> target, float from, float to, float duration);

    float from() const { return from_; }
    float to() const { return to_; }

private:
    void apply(ImageRenderable& target, float t) override;
    void apply_end(ImageRenderable& target) override;

    float from_, to_;
};

} // namespace tovak::popcap_game
