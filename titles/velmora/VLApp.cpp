/*
 * Gives the caller ownership of a VLScreenSystem that is built on this application.
 */
#include "titles/velmora/VLApp.h"

#include "titles/velmora/VLScreenSystem.h"

namespace tovak::popcap_game::velmora {

std::unique_ptr<gui::GameScreenSystem> VLApp::make_game_screen_system()
{
    return std::make_unique<VLScreenSystem>(*this);
}

} // namespace tovak::popcap_game::velmora
