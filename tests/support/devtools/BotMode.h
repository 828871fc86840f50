#pragma once
// The application's "debug/@bot_mode" switched as its configuration file would switch it.
#include "app/Configuration.h"

namespace bottest {

inline void set_bot_mode(bool on)
{
    tovak::popcap::Configuration& c = tovak::popcap::application_configuration();
    c.set_bool("debug/@bot_mode", on);
    c.load_values();
}

} // namespace bottest
