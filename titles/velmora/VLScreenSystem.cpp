/*
 * Supplies the in-game screen, built anew on this screen system at each call.
 */
#include "titles/velmora/VLScreenSystem.h"

#include "titles/velmora/VLGameScreen.h"

namespace tovak::popcap_game::velmora {

std::shared_ptr<gui::BaseGameScreen> VLScreenSystem::make_game_screen()
{
    return std::make_shared<VLGameScreen>(*this);
}

} // namespace tovak::popcap_game::velmora
