#include "game/play/hints/BaloonHint.h"

#include "game/logic/Constants.h"

namespace tovak::popcap_game::kr_engine {

BaloonHint::BaloonHint(logic::BaseGame* game, const std::string& node)
    : game_(game), properties_(node, popcap::common_property_manager_id)
{
    time_ = properties_.float_value(
        "time", 5, std::make_shared<properties::PropertyValueUpdater<float>>([this](float v) { time_ = v; }));
}

void BaloonHint::fade_out()
{
    show_asked_ = false;
    if (state_ == State::showing) {
        state_ = State::fading;
        left_ = fade_time;
    }
}

void BaloonHint::update(float dt)
{
    if (show_asked_) {
        show_asked_ = false;
        state_ = State::showing;
        left_ = time_;
        return;
    }
    if (state_ == State::closed)
        return;
    left_ -= dt;
    if (left_ > 0)
        return;
    if (state_ == State::showing) {
        state_ = State::fading;
        left_ = fade_time;
    } else {
        state_ = State::closed;
    }
}

} // namespace tovak::popcap_game::kr_engine
