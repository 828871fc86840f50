#pragma once
// The base of the take effects: the effect's creator sets a finished callback before adding the
// effect; it runs once, when the effect kills itself at its end or is killed earlier.
#include "game/render/BaseRenderable.h"

#include <functional>

namespace tovak::popcap_game::kr_engine {

class TakeItemByNameRenderable : public BaseRenderable {
public:
    // Replaces the callback; an empty one clears it.
    void set_on_finished(std::function<void()> callback) { on_finished_ = std::move(callback); }
    bool has_on_finished() const { return static_cast<bool>(on_finished_); }
    void on_kill() override { run_on_finished(); }

protected:
    // Runs the callback when set and clears it, so it never runs twice.
    void run_on_finished()
    {
        auto callback = std::move(on_finished_);
        on_finished_ = nullptr;
        if (callback)
            callback();
    }

private:
    std::function<void()> on_finished_;
};

} // namespace tovak::popcap_game::kr_engine
