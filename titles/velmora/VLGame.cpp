#include "titles/velmora/VLGame.h"

namespace tovak::popcap_game::velmora {

VLGame::VLGame() = default;
VLGame::~VLGame() = default;

} // namespace tovak::popcap_game::velmora
