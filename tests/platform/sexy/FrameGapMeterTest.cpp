// The times between presented frames: the longest since a restart, the open gap counted up to the
// reading, and the longest of the run kept over restarts.
#include "sexy/FrameGapMeter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int64_t ms = 1000000;

TEST(FrameGapMeter, TheLongestGapSinceTheRestartCountsTheOpenOneAndTheRunKeepsItsOwn)
{
    Sexy::FrameGapMeter meter;
    EXPECT_EQ(meter.longest_ms(50 * ms), 0u); // no frame yet: nothing to measure from
    for (int64_t at : {0, 10, 20, 520, 530})  // a frame stood 500 ms
        meter.note_present(at * ms);
    EXPECT_EQ(meter.presents(), 5u);
    EXPECT_EQ(meter.longest_ms(531 * ms), 500u);
    EXPECT_EQ(meter.run_longest_ms(531 * ms), 500u);

    // A restart between two frames counts the gap from the restart on only.
    meter.restart(600 * ms);
    EXPECT_EQ(meter.longest_ms(600 * ms), 0u);
    meter.note_present(630 * ms);
    EXPECT_EQ(meter.longest_ms(640 * ms), 30u);
    // The late frame shows before it comes.
    EXPECT_EQ(meter.longest_ms(900 * ms), 270u);
    meter.note_present(900 * ms);
    meter.note_present(910 * ms);
    EXPECT_EQ(meter.longest_ms(915 * ms), 270u);
    EXPECT_EQ(meter.run_longest_ms(915 * ms), 500u); // the run's figure outlives the restart

    meter.restart(1000 * ms);
    EXPECT_EQ(meter.longest_ms(1005 * ms), 5u);        // from the restart, not from the frame before it
    EXPECT_EQ(meter.run_longest_ms(2000 * ms), 1090u); // the open gap since the frame at 910
}

TEST(FrameGapMeter, AClockThatStepsBackCountsNoGap)
{
    Sexy::FrameGapMeter meter;
    meter.note_present(100 * ms);
    meter.note_present(40 * ms);
    EXPECT_EQ(meter.longest_ms(40 * ms), 0u);
    EXPECT_EQ(meter.run_longest_ms(10 * ms), 0u);
}

} // namespace
