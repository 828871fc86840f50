#pragma once
// Sways a scene object along a sine: its x, y (or both), scale, alpha or angle. The wave's settings
// ("amplitude", "shift", "avail_on", "speed_k") live under "root/scenes/<scene>/waves/<name>" and
// can be edited live; the controller applies differences, so the object oscillates about the value
// it had at start and other controllers' changes add up. It never finishes by itself; once it is
// finished or gone, edits of its settings write nothing.
#include "game/engine/objects/RenderableSceneObjectController.h"

#include <memory>
#include <string>

namespace tovak::popcap {
class PopCapPropertyHolder;
}

namespace tovak::popcap_game::kr_engine {

class RenderableSceneObjectWaveController : public RenderableSceneObjectController {
public:
    explicit RenderableSceneObjectWaveController(std::string name);
    ~RenderableSceneObjectWaveController() override;

    void start() override; // binds the settings and takes the object's values
    void step(float dt) override;

    const std::string& name() const { return name_; }
    float amplitude() const { return amplitude_; }
    float shift() const { return shift_; }
    float speed() const { return speed_; }
    bool on_x() const { return on_x_; }
    bool on_y() const { return on_y_; }
    bool on_scale() const { return on_scale_; }
    bool on_alpha() const { return on_alpha_; }
    bool on_angle() const { return on_angle_; }

    // "a" as a number (0 when it is none); "lo; hi" (any one character after each integer) as a
    // random value from lo to hi in hundredths of the range, lo when hi is not above lo, 0 when the
    // pair cannot be read.
    static float parse_number(const std::string& text);

private:
    void apply(float d);
    void set_avail_on(const std::string& text);

    std::string name_;
    float phase_ = 0;
    float amplitude_ = 0;
    float shift_ = 0;
    float speed_ = 1;
    bool on_x_ = false, on_y_ = false, on_scale_ = false, on_alpha_ = false, on_angle_ = false;
    float previous_ = 0;
    float alpha_base_ = 1, scale_base_ = 1, angle_base_ = 0;
    std::shared_ptr<popcap::PopCapPropertyHolder> settings_;
    // The settings' updaters reach the controller through this cell; it is cleared when the
    // controller goes, and they write nothing once it is finished.
    std::shared_ptr<RenderableSceneObjectWaveController*> self_;
};

} // namespace tovak::popcap_game::kr_engine
