/*
 * Builds the interface panel and gives it its game before the caller receives it, so it arrives
 * bound.
 */
#include "titles/velmora/VLGameScreen.h"

#include "titles/velmora/VLInterfaceControl.h"

namespace tovak::popcap_game::velmora {

std::shared_ptr<popcap::Control> VLGameScreen::make_interface_control(logic::BaseGame* game)
{
    auto panel = std::make_shared<VLInterfaceControl>();
    panel->set_game(game);
    return panel;
}

} // namespace tovak::popcap_game::velmora
