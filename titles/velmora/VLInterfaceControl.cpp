#include "titles/velmora/VLInterfaceControl.h"

namespace tovak::popcap_game::velmora {

void VLInterfaceControl::rebuild() { InterfaceControl::rebuild(); }

std::shared_ptr<popcap::Control> VLInterfaceControl::make_menu_button() { return InterfaceControl::make_menu_button(); }

void VLInterfaceControl::add_panel_child(popcap::Control* control) { InterfaceControl::add_panel_child(control); }

} // namespace tovak::popcap_game::velmora
