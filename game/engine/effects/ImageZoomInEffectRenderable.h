#pragma once
// Covers the screen with a full-screen picture and zooms into one point of it over a time, so that a
// rectangle of the screen's aspect around the point grows to fill the screen, fading to black over
// the last part. It rests on the last frame until its owner removes it.
#include "game/render/BaseRenderable.h"
#include "tovak/Point2.h"

#include <memory>

namespace Sexy {
class MemoryImage;
}

namespace tovak::popcap_game::kr_engine {

class ImageZoomInEffectRenderable : public BaseRenderable {
public:
    // zoom: the target rectangle's size as a fraction of the screen (0.5 magnifies twice). The target
    // is moved so that the rectangle stays on screen; a duration of 0 or less kills it at once.
    ImageZoomInEffectRenderable(std::shared_ptr<Sexy::MemoryImage> picture, float duration, float fade_time, float zoom,
                                const math::Point2<int>& target);
    ~ImageZoomInEffectRenderable() override;

    void update(float dt) override;
    void draw(Sexy::Graphics& g) override;

    float remaining() const { return remaining_; }
    const math::Point2<float>& target() const { return target_; }

private:
    std::shared_ptr<Sexy::MemoryImage> picture_;
    float duration_, remaining_;
    float fade_time_;
    float zoom_;
    math::Point2<float> target_;
};

} // namespace tovak::popcap_game::kr_engine
