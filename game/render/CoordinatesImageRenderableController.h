#pragma once
// Moves the four corners of an image renderable, held weakly, from start corners to end corners over
// a time (the image draws onto its corners from the first step). A target gone or dead ends the
// controller (with the done callback) untouched.
#include "game/render/BaseController.h"
#include "tovak/Point2.h"

#include <array>
#include <functional>
#include <memory>

namespace tovak::popcap_game {

class ImageRenderable;

class CoordinatesImageRenderableController : public BaseController {
public:
    using Corners = std::array<math::Point2<float>, 4>; // top-left, top-right, bottom-right, bottom-left

    CoordinatesImageRenderableController(std::weak_ptr<ImageRenderable> target, const Corners& start,
                                         const Corners& end, float duration);

    void step(float dt) override;
    void set_on_done(std::function<void()> on_done) { on_done_ = std::move(on_done); }

private:
    void done();

    std::weak_ptr<ImageRenderable> target_;
    Corners start_, end_;
    float duration_, remaining_;
    std::function<void()> on_done_;
};

} // namespace tovak::popcap_game
