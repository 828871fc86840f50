#pragma once
// The slides of the interface panel's control layer, private to the panel (it alone makes them):
// a hide moves the layer from its place down by the distance, a show from the distance below up
// into its place, at a speed in pixels per second. The image slide draws a picture of the layer
// in the layer's own place in the drawing order; the control slide moves a picture control that
// the panel put on the topmost control layer.
#include "tovak/popcap/gui/ControlVisibilityChangeEffect.h"

#include <memory>

namespace Sexy {
class Image;
}

namespace tovak::popcap {
class Control;
}

namespace tovak::popcap_game::kr_engine {

class MoveDownShowHideInterfaceEffect : public popcap::ControlVisibilityChangeEffect {
public:
    // A speed or distance that is no number is taken as 0; a slide without a positive speed, or
    // without a positive distance, ends on its first update.
    MoveDownShowHideInterfaceEffect(float speed, float distance);

    // The progress grows by speed times the seconds up to the distance; a step that is no number
    // or negative moves nothing.
    void update(float seconds) override;
    bool is_done() const override;

    // The layer's offset below its place: distance - progress while showing, the progress while
    // hiding, rounded half away from zero and within the int range.
    int offset() const;
    float speed() const { return speed_; }
    float distance() const { return distance_; }
    float position() const { return position_; }

private:
    float speed_;
    float distance_;
    float position_ = 0;
};

class ImageShowHideInterfaceEffect : public MoveDownShowHideInterfaceEffect {
public:
    using MoveDownShowHideInterfaceEffect::MoveDownShowHideInterfaceEffect;
    ~ImageShowHideInterfaceEffect() override;

    void draw(Sexy::Graphics& g) override;
    void prepare(bool showing) override; // takes the picture of the control
    void on_finished() override;         // drops it
    const std::shared_ptr<Sexy::Image>& image() const { return image_; }

private:
    std::shared_ptr<Sexy::Image> image_;
};

class ControlShowHideInterfaceEffect : public MoveDownShowHideInterfaceEffect {
public:
    // The effect holds the last reference to the moved control.
    ControlShowHideInterfaceEffect(float speed, float distance, std::shared_ptr<popcap::Control> moved);
    ~ControlShowHideInterfaceEffect() override;

    void update(float seconds) override; // the step, then the control to (0, offset)
    void on_finished() override;         // drops the control, which leaves its layer
    const std::shared_ptr<popcap::Control>& moved() const { return moved_; }

private:
    std::shared_ptr<popcap::Control> moved_;
};

} // namespace tovak::popcap_game::kr_engine
