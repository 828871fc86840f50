#include "game/engine/core/game/SceneChangeFrameGaps.h"

#include "sexy/FrameGapMeter.h"

#include "support/GlobalGuard.h"

#include <gtest/gtest.h>

namespace {

using tovak::popcap_game::kr_engine::SceneChangeFrameGaps;
constexpr int64_t ms = 1'000'000;

// A change's gap runs up to and including the new scene's first frame on the screen: that frame,
// drawn once the loading is over, may still load what it shows, and its wait counts. The frames
// of the loading effect come every 16 ms; the first frame of the new scene takes 250 ms.
TEST(SceneChangeFrameGaps, TheLoggedGapTakesInTheNewScenesFirstFrame)
{
    testsupport::ManualClock clock(0);
    Sexy::FrameGapMeter meter;
    SceneChangeFrameGaps gaps;
    gaps.use_meter(&meter);
    meter.note_present(clock.now());
    gaps.begin("hall");
    for (int frame = 0; frame < 5; ++frame) {
        clock.advance(16 * ms);
        meter.note_present(clock.now());
    }

    EXPECT_FALSE(gaps.end()) << "the loading is over, the new scene is not on the screen yet";
    EXPECT_TRUE(gaps.active());
    clock.advance(250 * ms);
    EXPECT_FALSE(gaps.end()) << "no frame since";
    meter.note_present(clock.now());
    clock.advance(1 * ms);
    const std::optional<uint64_t> gap = gaps.end();
    ASSERT_TRUE(gap);
    EXPECT_EQ(*gap, 250u);
    EXPECT_FALSE(gaps.active());
    EXPECT_EQ(gaps.run_longest_ms(), 250u);

    // A change that begins while the last one waits for its first frame starts its loading anew.
    gaps.begin("attic");
    EXPECT_FALSE(gaps.end());
    gaps.begin("attic");
    meter.note_present(clock.now());
    EXPECT_FALSE(gaps.end()) << "the frame came while attic was still loading";
    clock.advance(16 * ms);
    meter.note_present(clock.now());
    ASSERT_TRUE(gaps.end());
    EXPECT_EQ(gaps.run_longest_ms(), 250u);
}

} // namespace
