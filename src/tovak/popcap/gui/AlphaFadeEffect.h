#pragma once
// Fades a control in when it is shown and out when it is hidden, drawing a picture of the
// control taken when the fade starts. Every fade continues from the opacity reached.
#include "tovak/popcap/gui/ControlVisibilityChangeEffect.h"

#include <functional>
#include <memory>

namespace Sexy {
class MemoryImage;
}

namespace tovak::popcap {

class AlphaFadeControlVisibilityChangeEffect : public ControlVisibilityChangeEffect {
public:
    AlphaFadeControlVisibilityChangeEffect(float show_time, float hide_time, std::function<void()> on_faded_out);
    ~AlphaFadeControlVisibilityChangeEffect() override;

    void draw(Sexy::Graphics& g) override;
    // A show or hide time of 0 (or less) ends that fade in the first update.
    void update(float seconds) override;
    bool is_done() const override;
    void prepare(bool showing) override;

    float alpha() const { return alpha_; }

private:
    float show_time_;
    float hide_time_;
    std::function<void()> on_faded_out_;
    std::shared_ptr<Sexy::MemoryImage> snapshot_;
    float alpha_ = 0;
};

} // namespace tovak::popcap
