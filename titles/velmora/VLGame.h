#pragma once
// This title's game: the sibling title's game, unchanged so far.
#include "game/engine/core/game/Ferrowick3Game.h"

namespace tovak::popcap_game::velmora {

class VLGame : public kr_engine::Ferrowick3Game {
public:
    VLGame();
    ~VLGame() override;
};

} // namespace tovak::popcap_game::velmora
