#pragma once
// The title's interface panel: the engine's panel with the title's rebuild, menu button and
// placing of the panel's children (for now those of the engine).
#include "game/gui/engine/InterfaceControl.h"

namespace tovak::popcap_game::velmora {

class VLInterfaceControl : public kr_engine::InterfaceControl {
public:
    void rebuild() override;
    std::shared_ptr<popcap::Control> make_menu_button() override;
    void add_panel_child(popcap::Control* control) override;
};

} // namespace tovak::popcap_game::velmora
