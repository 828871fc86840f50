#pragma once
// The game's maker of close-up content: the engine's factory with the content kinds of the hints
// and HUD registered ("static_image", "static_text", "print_password"). Its record is the version
// word 0 alone; the game makes it by its stored name.
#include "game/logic/GameObjects.h"

namespace tovak::popcap_game::kr_engine {

class ZoomedContentFactory : public BaseZoomedContentFactory {
public:
    ZoomedContentFactory();
};

} // namespace tovak::popcap_game::kr_engine
