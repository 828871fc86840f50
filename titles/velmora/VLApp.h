#pragma once
// The title's application: the engine's program application making the title's screen system.
#include "game/engine/base/app/EngineApp.h"

namespace tovak::popcap_game::velmora {

class VLApp : public kr_engine::KRApp {
public:
    std::unique_ptr<gui::GameScreenSystem> make_game_screen_system() override;
};

} // namespace tovak::popcap_game::velmora
