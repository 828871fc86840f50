#pragma once
// Slides a control in a straight line to a target with a start speed and an acceleration read from
// the settings ("start_speed", default 100 px/s; "delta_speed", default 0 px/s²); live edits of the
// two settings reach a running controller, and none once it is gone.
#include "game/render/BaseController.h"
#include "tovak/Point2.h"

#include <memory>
#include <string>

namespace tovak::popcap {
class Control;
class PopCapPropertyHolder;
} // namespace tovak::popcap

namespace tovak::popcap_game::kr_engine {

class MoveControlController : public BaseController {
public:
    // settings_path: the caller's node followed by "/move_controls"; read through the common manager.
    MoveControlController(std::shared_ptr<popcap::Control> control, const math::Point2<int>& target,
                          const std::string& settings_path);
    ~MoveControlController() override;

    void step(float dt) override;
    // The time to reach the target from standing start with the settings. With no acceleration it is
    // the distance over the start speed (0 for no distance).
    float travel_time() const;

    float start_speed() const { return start_speed_; }
    float delta_speed() const { return delta_speed_; }
    float speed() const { return speed_; }

private:
    float distance() const;

    std::shared_ptr<popcap::Control> control_;
    math::Point2<int> start_;
    math::Point2<int> target_;
    float travelled_ = 0;
    float start_speed_ = 100;
    float delta_speed_ = 0;
    float speed_ = 100;
    std::shared_ptr<MoveControlController*> self_; // the updaters' weak face, emptied by the destructor
    std::shared_ptr<popcap::PopCapPropertyHolder> settings_;
};

} // namespace tovak::popcap_game::kr_engine
