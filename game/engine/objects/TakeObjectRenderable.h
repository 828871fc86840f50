#pragma once
// The take effect that carries a found object's picture into its place on the panel: the picture
// swells by 10 pixels and returns three times (six steps of 0.15 s), then whirls once into the
// target rectangle in 0.5 s; then the effect kills itself and its finished callback runs.
#include "game/engine/objects/TakeItemByNameRenderable.h"

#include "game/render/ControllerManager.h"

#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"

#include <memory>

namespace Sexy {
class Image;
}

namespace tovak::popcap_game {
class ImageRenderable;
}

namespace tovak::popcap_game::kr_engine {

class TakeObjectRenderable : public TakeItemByNameRenderable {
public:
    static constexpr float pulse_seconds = 0.15f;
    static constexpr float whirl_seconds = 0.5f;
    static constexpr int pulse_pixels = 10;

    TakeObjectRenderable(std::shared_ptr<Sexy::Image> picture, const math::Point2<int>& start,
                         const math::Point2<int>& target, const math::Dimensions2<int>& target_dimensions,
                         int deep_level);
    ~TakeObjectRenderable() override;

    // The first update builds the steps; a picture of width or height 0 ends the effect there.
    void update(float dt) override;
    void on_kill() override;
    void draw(Sexy::Graphics& g) override;

    const math::Point2<int>& start() const { return start_; }
    const math::Point2<int>& target() const { return target_; }
    const math::Dimensions2<int>& target_dimensions() const { return target_dimensions_; }
    const std::shared_ptr<ImageRenderable>& image() const { return image_; }
    bool started() const { return started_; }
    bool done() const { return done_; }

private:
    void build();

    math::Point2<int> start_;
    math::Point2<int> target_;
    math::Dimensions2<int> target_dimensions_;
    bool started_ = false;
    bool done_ = false;
    std::shared_ptr<ImageRenderable> image_;
    ControllerManager controllers_;
};

} // namespace tovak::popcap_game::kr_engine
