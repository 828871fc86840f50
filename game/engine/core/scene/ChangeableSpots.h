#pragma once
// The spot replacements a "show_dialog" action asks for, read from the "changeable_spots" node under
// the action's node.
#include "game/gui/base/dialogs/DialogChangeableSpots.h"

#include "resources/NamedProperties.h"

#include <memory>

namespace tovak::popcap_game::kr_engine {

// Empty when the action names no "prop_base" or no "property_manager_id".
std::shared_ptr<gui::DialogChangeableSpots> read_changeable_spots(const NamedProperties& action);

} // namespace tovak::popcap_game::kr_engine
