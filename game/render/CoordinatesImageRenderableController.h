#pragma once
// Moves the four corners of an image renderable, held weakly, from start corners to end corners over
// a time (the image draws onto its corners from the first step). A target gone or dead ends the
// controller (with the done callback) untouched.
#include "game/render/TimedImageController.h"
#include "tovak/Point2.h"

#include <array>
#include <memory>

namespace tovak::popcap_game {

class ImageRenderable;

class CoordinatesImageRenderableController : public TimedImageController {
public:
    using Corners = std::array<math::Point2<float>, 4>; // top-left, top-right, bottom-right, bottom-left

    CoordinatesImageRenderableController(std::weak_ptr<ImageRenderable> target, const Corners& start,
                                         const Corners& end, float duration);

private:
    void apply(ImageRenderable& target, float t) override;
    void apply_end(ImageRenderable& target) override;

    Corners start_, end_;
};

} // namespace tovak::popcap_game
