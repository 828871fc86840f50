#pragma once
// Which custom action names some living script listens to: each script wrapper shows its set of
// listened names here while it lives, so that whoever fires a custom action for the scripts can tell
// whether any script will hear it.
#include <set>
#include <string>

namespace tovak::popcap_game::kr_engine {

void show_custom_event_names(const std::set<std::string>* names);
void withdraw_custom_event_names(const std::set<std::string>* names);
bool custom_event_listened(const std::string& name);

} // namespace tovak::popcap_game::kr_engine
