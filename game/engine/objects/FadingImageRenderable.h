#pragma once
// An image whose alpha goes from a start to an end value over a time, killing itself at the end
// when asked to; the contour highlight of a material object. It stands in for the drawing layer's
// fading image renderable.
#include "game/engine/objects/ObjectImagePart.h"

#include "game/render/BaseRenderable.h"

#include <memory>

namespace tovak::popcap_game::kr_engine {

class FadingImageRenderable : public BaseRenderable {
public:
    // Both alphas clamped to 0..1; duration in seconds.
    FadingImageRenderable(std::shared_ptr<Sexy::Image> image, int deep_level, float start_alpha, float end_alpha,
                          float duration, bool remove_when_done);

    void update(float dt) override;
    void draw(Sexy::Graphics& g) override { part_.draw(g); }

    const std::shared_ptr<Sexy::Image>& image() const { return part_.image; }
    float alpha() const { return part_.alpha(); }
    void set_position(const math::Point2<float>& p) { part_.set_position(p); }
    math::Point2<int> position() const { return part_.position(); }
    float start_alpha() const { return start_; }
    float end_alpha() const { return end_; }
    float duration() const { return duration_; }
    bool removes_when_done() const { return remove_; }

private:
    ObjectImagePart part_;
    float start_, end_, duration_;
    float elapsed_ = 0;
    bool remove_;
};

} // namespace tovak::popcap_game::kr_engine
