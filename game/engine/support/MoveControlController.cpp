/*
 * Moves the control by interpolating between its position at construction and the target, using
 * the distance travelled so far. Each step advances that distance and the speed, and the step that
 * reaches the target finishes the controller.
 */
#include "game/engine/support/MoveControlController.h"

#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "tovak/popcap/gui/Control.h"

#include <cmath>

namespace tovak::popcap_game::kr_engine {

MoveControlController::MoveControlController(std::shared_ptr<popcap::Control> control, const math::Point2<int>& target,
                                             const std::string& settings_path)
    : control_(std::move(control)), start_(control_ ? control_->position() : math::Point2<int>()), target_(target),
      self_(std::make_shared<MoveControlController*>(this)),
      settings_(std::make_shared<popcap::PopCapPropertyHolder>(settings_path, true))
{
    // The updaters hold a weak pointer to a cell with this controller's address, not the address
    // itself, so a late settings edit finds the cell gone or null.
    const std::weak_ptr<MoveControlController*> me = self_;
    auto setter = [me](float MoveControlController::*member) {
        return std::make_shared<properties::PropertyValueUpdater<float>>([me, member](float v) {
            if (const auto self = me.lock(); self && *self)
                (*self)->*member = v;
        });
    };
    start_speed_ = settings_->float_value("start_speed", 100, setter(&MoveControlController::start_speed_));
    delta_speed_ = settings_->float_value("delta_speed", 0, setter(&MoveControlController::delta_speed_));
    // The running speed is copied once: a later edit of start_speed changes travel_time but not
    // this slide, while delta_speed acts from the next step.
    speed_ = start_speed_;
}

MoveControlController::~MoveControlController() { *self_ = nullptr; }

float MoveControlController::distance() const
{
    const float dx = float(target_.x() - start_.x()), dy = float(target_.y() - start_.y());
    return std::sqrt(dx * dx + dy * dy);
}

float MoveControlController::travel_time() const
{
    const float d = distance(), v = start_speed_, a = delta_speed_;
    if (a == 0)
        return d > 0 && v > 0 ? d / v : 0.0f;
    // Solves d = v*t + a*t*t/2. For v 100, a 50 and d 300 the root is 400 and t is 2 seconds.
    const float root = std::sqrt(4 * v * v + 8 * a * d);
    const float t = (root - 2 * v) / (2 * a);
    return t > 0 ? t : (-2 * v - root) / (2 * a);
}

void MoveControlController::step(float dt)
{
    const float d = distance();
    const float v = speed_;
    speed_ += dt * delta_speed_;
    // Uses the speed from before this step's acceleration: at 100 px/s, 50 px/s² and dt 0.1 the
    // control advances 10 px and the speed becomes 105.
    travelled_ += v * dt;
    if (!control_) {
        finish();
        return;
    }
    // Snaps exactly to the target on overshoot. A zero distance with no negative travel also ends
    // here, before the division by d.
    if (d <= travelled_) {
        control_->set_position(target_);
        finish();
        return;
    }
    const float k = travelled_ / d;
    auto along = [k](int from, int to) { return static_cast<int>(std::lround(from + (to - from) * k)); };
    control_->set_position({along(start_.x(), target_.x()), along(start_.y(), target_.y())});
}

} // namespace tovak::popcap_game::kr_engine
