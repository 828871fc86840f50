#pragma once
// The level designers' overlay of the state that drives the current game's scripted progress,
// switched by "draw_marks" (K in design mode): in the play area's top left corner, in the system
// font "Courier New" 12, the game's global marks, the current scene's local marks (or "нет меток"
// when neither has any), the active tasks, the counters and the trophies the player has earned.
// Everything is read from the current game at each draw.
#include "game/render/BaseRenderable.h"

#include "sexy/Color.h"

#include <cstdint>
#include <string>
#include <utility>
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
    // What the overlay lists of a game.
    struct Listing {
        std::vector<std::string> global_marks; // in name order
        bool has_scene = false;
        std::vector<std::string> local_marks;                  // the current scene's, in name order
        bool has_tasks = false;                                // a tasks object
        std::vector<std::string> active_tasks;                 // in task order
        std::vector<std::pair<std::string, int32_t>> counters; // in name order
        std::vector<std::string> trophies;                     // the player's, in name order
    };
    ~DesignMarksRenderable() override;
    // Nothing without a current game.
    void draw(Sexy::Graphics& g) override;

    static Listing listing_of(const KestrelRoadGame& game);
    // The lines of the listing, in order.
    static std::vector<Line> lines_of(const Listing& listing);
    // The baselines of the lines below the origin: the ascent, then a line spacing further for each
    // line, headers after the first line 5 pixels more.
    static std::vector<int> baselines(const std::vector<Line>& lines, int ascent, int line_spacing);
    // Draws the listing's lines from the origin, clipped to the width and height.
    static void draw_listing(Sexy::Graphics& g, const Listing& listing, int x, int y, int width, int height);
};

} // namespace tovak::popcap_game::kr_engine
