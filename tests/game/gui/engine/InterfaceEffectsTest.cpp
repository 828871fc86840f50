/*
 * Runs a table of speeds, distances and frame times through a fresh slide per row, comparing the
 * rounded offset and the done flag after each update with the row's expected values.
 */
#include "game/gui/engine/InterfaceEffects.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace {

using tovak::popcap_game::kr_engine::MoveDownShowHideInterfaceEffect;

class Slide : public MoveDownShowHideInterfaceEffect {
public:
    using MoveDownShowHideInterfaceEffect::MoveDownShowHideInterfaceEffect;
};

// The offset below the layer's place after each frame, and the frame the slide ends on (counted
// from 1), for speeds and distances as the panel's node may give them.
TEST(InterfaceSlide, OffsetsFrameByFrame)
{
    const float inf = INFINITY, nan = NAN;
    struct Row {
        const char* what;
        float pps, distance;
        bool showing;
        float frame;
        int before; // before the first update
        std::vector<int> offsets;
        // 0 means the slide is still unfinished after the last frame listed, not that it ends at
        // once.
        int done_on;
    };
    // At 1024 pixels per second a 0.25 s frame moves 256, so hiding 768 takes three frames and
    // showing counts the same steps down to 0. float(INT_MAX) rounds up to 2147483648: the offset
    // before the first update is held to INT_MAX, and one step of 256 leaves 2147483392.
    const Row rows[] = {
        {"hide", 1024, 768, false, 0.25f, 0, {256, 512, 768}, 3},
        {"show", 1024, 768, true, 0.25f, 768, {512, 256, 0}, 3},
        {"halves away from zero", 2, 2, false, 0.25f, 0, {1, 1, 2, 2}, 4},      // 0.5, 1, 1.5, 2
        {"halves away from zero, showing", 2, 2, true, 0.25f, 2, {2, 1, 1}, 0}, // 1.5, 1, 0.5
        {"distance 0", 1024, 0, false, 0.25f, 0, {0}, 1},
        {"no speed would never arrive", 0, 768, false, 0.25f, 0, {768}, 1},
        {"a speed of no number", nan, 768, true, 0.25f, 768, {0}, 1},
        {"a distance of no number", 1024, nan, false, 0.25f, 0, {0}, 1},
        {"an endless speed", inf, 768, false, 0.25f, 0, {768}, 1},
        {"the largest int distance", 1024, float(INT_MAX), true, 0.25f, INT_MAX, {2147483392}, 0},
        {"an endless distance", 1024, inf, true, 0.25f, INT_MAX, {INT_MAX}, 0},
        {"a frame of no number moves nothing", 1024, 768, false, nan, 0, {0, 0}, 0},
        {"a negative frame moves nothing", 1024, 768, false, -1, 0, {0}, 0},
    };
    for (const Row& row : rows) {
        Slide slide(row.pps, row.distance);
        (row.showing ? slide.showing : slide.hiding) = true;
        EXPECT_EQ(slide.offset(), row.before) << row.what;
        for (size_t i = 0; i < row.offsets.size(); ++i) {
            slide.update(row.frame);
            EXPECT_EQ(slide.offset(), row.offsets[i]) << row.what << ", frame " << i + 1;
            // The first test alone would be true on each frame when done_on is 0, so the second
            // turns those rows into "never done". With done_on 3 the frames expect false, false,
            // true.
            EXPECT_EQ(slide.is_done(), int(i + 1) >= row.done_on && row.done_on > 0) << row.what << ", frame " << i + 1;
        }
    }
}

} // namespace
