/*
 * Moves a spot's alpha over time: a "show" or "hide" command starts a fade from the current alpha,
 * and update steps it linearly until the time runs out and the fade is dropped. The default
 * pointer handlers take nothing, so the input stays on offer to other spots.
 */
#include "game/gui/base/dialogs/DialogPageSpot.h"

#include "resources/NamedProperties.h"

namespace tovak::popcap_game::gui {

DialogPageSpot::~DialogPageSpot() = default;

void DialogPageSpot::update(float dt)
{
    if (!fade_)
        return;
    fade_->remaining -= dt;
    if (fade_->remaining <= 0) {
        alpha_ = fade_->to;
        fade_.reset();
        return;
    }
    // The duration can't be zero here, since start_fade makes a Fade only for seconds above 0.
    // Fading 1 to 0 over 2 seconds with 0.5 left gives 1 + (1 - 0.25) * (0 - 1) = 0.25.
    alpha_ = fade_->from + (1 - fade_->remaining / fade_->duration) * (fade_->to - fade_->from);
}

bool DialogPageSpot::on_pointer_move(const math::Point2<int>& p) { return (void)p, false; }
bool DialogPageSpot::on_click(const math::Point2<int>& p) { return (void)p, false; }
bool DialogPageSpot::on_context_press(const math::Point2<int>& p) { return (void)p, false; }

void DialogPageSpot::start_fade(float from, float to, float seconds)
{
    if (seconds > 0) {
        alpha_ = from;
        fade_ = Fade{seconds, seconds, from, to};
    } else {
        alpha_ = to;
    }
}

void DialogPageSpot::handle_command(const NamedProperties& command)
{
    const std::string name = command.name.str();
    if (name != "show" && name != "hide") {
        on_command(command);
        return;
    }
    float seconds = 0, target = 0;
    const BasicStrDup time_key(std::string(name == "show" ? "show_time" : "hide_time"));
    if (command.get_float(time_key, seconds) && command.get_float(BasicStrDup(std::string("alpha")), target))
        start_fade(alpha_, target, seconds);
}

} // namespace tovak::popcap_game::gui
