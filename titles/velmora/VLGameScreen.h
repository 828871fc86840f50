#pragma once
// The title's in-game screen: the engine's title screen with the title's interface panel.
#include "game/gui/engine/KestrelRoadGameScreen.h"

namespace tovak::popcap_game::velmora {

class VLGameScreen : public kr_engine::Ferrowick3GameScreen {
public:
    using Ferrowick3GameScreen::Ferrowick3GameScreen;
    // A VLInterfaceControl bound to the game.
    std::shared_ptr<popcap::Control> make_interface_control(logic::BaseGame* game) override;
};

} // namespace tovak::popcap_game::velmora
