/*
 * Answers the effects' questions about step length, screen and sleep from the application object
 * and the GUI host, keeping no state of its own.
 */
#include "game/engine/effects/EffectFrame.h"

#include "sexy/SexyAppBase.h"
#include "tovak/popcap/gui/GuiHost.h"

#include <cmath>
#include <limits>

namespace tovak::popcap_game::kr_engine {

double update_speed_multiplier() { return Sexy::gSexyAppBase ? Sexy::gSexyAppBase->mUpdateMultiplier : 1.0; }

float capped_effect_step(float dt)
{
    const double m = update_speed_multiplier();
    const double tolerance = std::numeric_limits<double>::epsilon() * std::max(1.0, std::fabs(m));
    // At multiplier 1 a 0.1 s step after a stall becomes 0.033 s, so an effect doesn't jump; at
    // multiplier 2 it stays 0.1 s.
    if (dt > 0.033f && std::fabs(m - 1.0) <= tolerance)
        return 0.033f;
    return dt;
}

math::Dimensions2<int> effect_screen_size()
{
    const popcap::GuiHost& host = popcap::GuiHost::get();
    return {host.width(), host.height()};
}

math::Point2<int> effect_screen_offset() { return popcap::GuiHost::get().screen_offset(); }

void busy_effect_sleep() { popcap::GuiHost::get().sleep_ms(15); }

} // namespace tovak::popcap_game::kr_engine
