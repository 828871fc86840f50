#pragma once
// The providers of action names for the property editor's list of actions: each is handed the
// growing list and adds its names. The list of providers starts empty and lives until exit.
#include <functional>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

using ActionNameProvider = std::function<void(std::vector<std::string>& names)>;

void add_action_name_provider(ActionNameProvider provider);
// Calls every provider with the list, in order of registration.
void provide_action_names(std::vector<std::string>& names);

} // namespace tovak::popcap_game::kr_engine
