/*
 * Slides a control layer vertically for a show or a hide: the base class keeps a progress in
 * pixels that grows with time and turns it into an offset below the layer's place. One subclass
 * draws a captured picture of the control at that offset, taken in prepare and dropped in
 * on_finished; the other moves a control there after each step. The direction comes from
 * `showing`, which the effect's base class holds.
 */
#include "game/gui/engine/InterfaceEffects.h"

#include "app/ScreenCapture.h"
#include "media/ImageDrawing.h"
#include "media/RTImage.h"
#include "tovak/Math.h"
#include "tovak/popcap/gui/Control.h"

#include <cmath>

namespace tovak::popcap_game::kr_engine {

namespace {

float number_or_zero(float v) { return std::isnan(v) ? 0.0f : v; }

} // namespace

MoveDownShowHideInterfaceEffect::MoveDownShowHideInterfaceEffect(float speed, float distance)
    : speed_(number_or_zero(speed)), distance_(number_or_zero(distance))
{}

void MoveDownShowHideInterfaceEffect::update(float seconds)
{
    if (!(speed_ > 0)) {
        position_ = distance_; // it would never arrive
        return;
    }
    if (!(seconds > 0))
        return;
    const float next = position_ + speed_ * seconds;
    position_ = next > distance_ ? distance_ : next;
}

bool MoveDownShowHideInterfaceEffect::is_done() const { return position_ >= distance_; }

int MoveDownShowHideInterfaceEffect::offset() const
{
    // With a distance of 300 and a progress of 100, a show is 200 pixels below its place and a
    // hide 100.
    const double y = showing ? double(distance_) - position_ : double(position_);
    return math::saturate_to_int(std::round(y));
}

ImageShowHideInterfaceEffect::~ImageShowHideInterfaceEffect() = default;

void ImageShowHideInterfaceEffect::draw(Sexy::Graphics& g)
{
    if (image_)
        popcap::draw_image(image_.get(), &g, 0, offset());
}

void ImageShowHideInterfaceEffect::prepare(bool)
{
    // Without a control there is no picture, and draw then does nothing.
    image_ = control ? popcap::capture_control(*control->widget()) : nullptr;
}

void ImageShowHideInterfaceEffect::on_finished() { image_.reset(); }

ControlShowHideInterfaceEffect::ControlShowHideInterfaceEffect(float speed, float distance,
                                                               std::shared_ptr<popcap::Control> moved)
    : MoveDownShowHideInterfaceEffect(speed, distance), moved_(std::move(moved))
{}

ControlShowHideInterfaceEffect::~ControlShowHideInterfaceEffect() = default;

void ControlShowHideInterfaceEffect::update(float seconds)
{
    MoveDownShowHideInterfaceEffect::update(seconds);
    if (moved_)
        moved_->set_position({0, offset()});
}

void ControlShowHideInterfaceEffect::on_finished() { moved_.reset(); }

} // namespace tovak::popcap_game::kr_engine
