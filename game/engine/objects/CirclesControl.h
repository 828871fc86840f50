#pragma once
// Least form of the circles' interface control until the HUD's own lands: its open state (0
// closed, 1 opening, 2 closing, 3 open), open and close with the motion times, flights of item
// pictures that end with a completion after a fixed time, and the start that finds the interface
// animation (without it the control never opens). It draws nothing.
#include "tovak/Point2.h"
#include "tovak/popcap/gui/Control.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Sexy {
class Image;
}

namespace tovak::popcap_game::kr_engine {

class CirclesSceneObject;
class RenderableSceneObject;

class CirclesControl : public popcap::Control {
public:
    using Completion = std::function<void()>;
    static constexpr float flight_time = 0.5f;

    explicit CirclesControl(CirclesSceneObject& circles) : circles_(&circles) {}

    // Looks for "interface/circle_animation" in the circles' scene; without it the control never opens.
    void start();
    void open();
    void close();
    void fly(RenderableSceneObject& object, Completion completion);
    void fly_from(RenderableSceneObject& object, const std::shared_ptr<Sexy::Image>& picture,
                  const math::Point2<int>& start, Completion completion);
    void update(float seconds) override;

    int open_state() const { return state_; }
    int flights() const { return static_cast<int>(flights_.size()); }
    bool has_motion() const { return has_motion_; }
    void set_angle(float a) { angle_ = a; }
    void set_angle_between_circles(float a) { angle_between_ = a; }
    void set_open_time(float t) { open_time_ = t; }
    void set_close_time(float t) { close_time_ = t; }
    float open_time() const { return open_time_; }
    float angle_between_circles() const { return angle_between_; }

private:
    struct Flight {
        float left;
        Completion completion;
    };
    CirclesSceneObject* circles_;
    int state_ = 0;
    bool has_motion_ = false;
    bool close_requested_ = false;
    float motion_left_ = 0;
    float angle_ = 0, angle_between_ = 0.7853982f, open_time_ = 1, close_time_ = 1;
    std::vector<Flight> flights_;
};

} // namespace tovak::popcap_game::kr_engine
