#pragma once
// The level designers' overlay of the state that drives the current game's scripted progress,
// switched by "draw_marks" (K in design mode): in the play area's top left corner, in the system
// font "Courier New" 12, the game's global marks, the current scene's local marks (or "нет меток"
// when neither has any), the active tasks, the counters and the trophies the player has earned.
// Everything is read from the current game at each draw.
#include "game/render/BaseRenderable.h"

#include "sexy/Color.h"

#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class KestrelRoadGame;

class DesignMarksRenderable : public BaseRenderable {
public:
    // A line of the overlay: its text (code page 1251), its colour and whether it heads a section.
    struct Line {
        std::string text;
        Sexy::Color color;
        bool header = false;
    };
    ~DesignMarksRenderable() override;
    // Nothing without a current game.
    void draw(Sexy::Graphics& g) override;

    // The lines the overlay shows for the game, in order.
    static std::vector<Line> lines_of(const KestrelRoadGame& game);
};

} // namespace tovak::popcap_game::kr_engine
