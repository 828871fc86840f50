#pragma once
// The explanatory balloon a control opens on a click: closed, showing (from the update after it was
// asked to show), fading out for half a second, closing by itself after its "time" (seconds, 5 by
// default) read at its node. This form keeps the states; its picture is drawn by the title.
#include "properties/popcap/PopCapPropertyHolder.h"

#include <string>

namespace tovak::popcap_game::logic {
class BaseGame;
}

namespace tovak::popcap_game::kr_engine {

class BaloonHint {
public:
    enum class State { closed, showing, fading };
    static constexpr float fade_time = 0.5f;

    BaloonHint(logic::BaseGame* game, const std::string& node);
    void show() { show_asked_ = true; }
    void fade_out();
    void update(float dt);
    bool is_showing() const { return state_ == State::showing; }
    State state() const { return state_; }
    float time() const { return time_; }

private:
    logic::BaseGame* game_;
    popcap::PopCapPropertyHolder properties_;
    float time_ = 5;
    State state_ = State::closed;
    bool show_asked_ = false;
    float left_ = 0;
};

} // namespace tovak::popcap_game::kr_engine
