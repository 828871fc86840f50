#pragma once
// The title's screen system: the engine's title system (its session with the game music) making
// the title's in-game screen.
#include "game/gui/engine/EngineScreenSystems.h"

namespace tovak::popcap_game::velmora {

class VLScreenSystem : public kr_engine::Ferrowick3ScreenSystem {
public:
    using Ferrowick3ScreenSystem::Ferrowick3ScreenSystem;
    std::shared_ptr<gui::BaseGameScreen> make_game_screen() override;
};

} // namespace tovak::popcap_game::velmora
