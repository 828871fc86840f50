#pragma once
// An image renderable that fades its own alpha from one value to another (both clamped into [0, 1])
// over a time; with kill-when-done it then calls its callback and kills itself. The alpha is first
// set by the first update.
#include "game/render/ImageRenderable.h"

#include <functional>

namespace tovak::popcap_game::kr_engine {

class AlphaFaderImageRenderable : public ImageRenderable {
public:
    AlphaFaderImageRenderable(std::shared_ptr<Sexy::Image> image, int deep_level, float from, float to, float duration,
                              bool kill_when_done);
    ~AlphaFaderImageRenderable() override;

    void update(float dt) override;
    // Called when the fade ends, only with kill-when-done.
    void set_on_finished(std::function<void()> on_finished) { on_finished_ = std::move(on_finished); }
    float remaining() const { return remaining_; }

private:
    float from_, to_;
    float duration_, remaining_;
    bool kill_when_done_;
    std::function<void()> on_finished_;
};

} // namespace tovak::popcap_game::kr_engine
