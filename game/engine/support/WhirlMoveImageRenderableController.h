#pragma once
// Flies a picture into a target rectangle: its four corners turn a whole number of times about the
// picture's centre while that centre travels straight to the rectangle's centre and the picture
// shrinks (or grows) to the largest size that fits the rectangle, all in proportion to the time.
#include "game/render/TimedImageController.h"

#include "tovak/Point2.h"

#include <cstdint>
#include <memory>

namespace tovak::popcap_game {
class ImageRenderable;
}

namespace tovak::popcap_game::kr_engine {

class WhirlMoveImageRenderableController : public TimedImageController {
public:
    WhirlMoveImageRenderableController(std::weak_ptr<ImageRenderable> target, const math::Point2<int>& target_position,
                                       int32_t target_width, int32_t target_height, uint32_t turns, float duration);

    float end_scale() const { return end_scale_; }
    const math::Point2<float>& start_centre() const { return start_centre_; }

private:
    void start(ImageRenderable& picture) override;
    void apply(ImageRenderable& picture, float t) override;
    void apply_end(ImageRenderable& picture) override { apply(picture, 1.0f); }

    math::Point2<int> target_position_;
    int32_t target_width_, target_height_;
    uint32_t turns_;
    math::Point2<float> start_centre_, target_centre_;
    float end_scale_ = 1;
    math::Point2<float> start_corners_[4];
};

} // namespace tovak::popcap_game::kr_engine
