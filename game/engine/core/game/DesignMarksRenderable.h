#pragma once
// The level designers' overlay of the game's marks, switched by "draw_marks". This form only holds
// the overlay's place on the screen and draws nothing; the developer tools' overlay, which lists
// the marks, tasks, counters and trophies, takes its place.
#include "game/render/BaseRenderable.h"

namespace tovak::popcap_game::kr_engine {

class DesignMarksRenderable : public BaseRenderable {
public:
    void draw(Sexy::Graphics&) override {}
};

} // namespace tovak::popcap_game::kr_engine
