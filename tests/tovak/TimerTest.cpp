#include "tovak/Timer.h"
#include "tovak/CycleClock.h"
#include "tovak/FrameStatistics.h"

#include "win32/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace tovak;

namespace {

constexpr int64_t ms = 1000000; // the platform's counter runs in nanoseconds

// Replaces the platform's time source for the test; `step` advances it on every reading.
class FakeClock : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = win32::set_time_source([this] { return now_.fetch_add(step_.load()); });
    }
    void TearDown() override { win32::set_time_source(previous_); }

    void advance(int64_t ns) { now_ += ns; }

    std::atomic<int64_t> now_{1000 * ms};
    std::atomic<int64_t> step_{0};

private:
    win32::TimeSource previous_;
};

using TimerTest = FakeClock;
using CycleClockTest = FakeClock;

TEST_F(TimerTest, PauseKeepsAndResumeContinues)
{
    ASSERT_EQ(performance_frequency(), 1000000000u);
    Timer t;
    advance(250 * ms);
    EXPECT_EQ(t.elapsed_ms(), 250u);
    t.pause();
    t.pause(); // a second pause must not take a new reading
    advance(1000 * ms);
    EXPECT_TRUE(t.paused());
    EXPECT_EQ(t.elapsed_ms(), 250u);
    t.resume();
    advance(100 * ms);
    EXPECT_EQ(t.elapsed_ms(), 350u);
    t.resume(); // running already: no change
    EXPECT_EQ(t.elapsed_ms(), 350u);
}

TEST_F(TimerTest, RestartWithAnOffset)
{
    Timer t;
    advance(500 * ms);
    t.restart(5 * ms);
    EXPECT_EQ(t.elapsed_ms(), 5u);
    advance(10 * ms);
    EXPECT_EQ(t.ticks(), uint64_t(15 * ms));

    // An offset beyond the counter starts at the counter's zero.
    t.restart(now_ + 7 * ms);
    EXPECT_EQ(t.elapsed_ms(), (now_ + 0) / ms);

    // A paused timer stays paused and shows the offset.
    t.pause();
    t.restart(3 * ms);
    advance(100 * ms);
    EXPECT_TRUE(t.paused());
    EXPECT_EQ(t.elapsed_ms(), 3u);
}

TEST_F(TimerTest, AClockSetBackCountsAsNoTime)
{
    Timer t;
    now_ = 0;
    EXPECT_EQ(t.ticks(), 0u);
}

TEST_F(CycleClockTest, CalibratesAgainstThePerformanceCounter)
{
    // Every reading advances the clock by 10 ns, so both counters see the same time.
    step_ = 10;
    CycleClock clock(-1, CycleClock::flag_test | CycleClock::flag_calibrate);
    EXPECT_TRUE(clock.available());
    EXPECT_EQ(clock.frequency(), 1000000000u);
    EXPECT_EQ(clock.ticks_per_second(), 1000000000u);

    CycleClock untested(-1, 0);
    EXPECT_TRUE(untested.available());
    EXPECT_EQ(untested.frequency(), 0u);
}

TEST_F(CycleClockTest, ACounterStandingStillGivesTheFallbackFrequency)
{
    // The divisor of every sample would be zero.
    EXPECT_EQ(CycleClock::calibrate(true), 100000000u);
    EXPECT_EQ(CycleClock::calibrate(false), 100000000u);
}

TEST_F(CycleClockTest, WithoutItsProcessorNothingIsMeasured)
{
    if (std::thread::hardware_concurrency() >= 32)
        GTEST_SKIP() << "processor 31 exists here";
    CycleClock clock(31, CycleClock::flag_test | CycleClock::flag_calibrate);
    EXPECT_FALSE(clock.available());
    EXPECT_EQ(clock.frequency(), 0u);
    // The clock falls back to the performance counter.
    EXPECT_EQ(clock.ticks_per_second(), performance_frequency());
    EXPECT_EQ(clock.now(), uint64_t(now_.load()));
}

TEST(CycleClock, ProcessClockIsConsistent)
{
    uint64_t f = clock_frequency();
    ASSERT_GT(f, 0u);
    EXPECT_EQ(clock_to_ms(f), 1000u);
    EXPECT_EQ(clock_to_ms(f * 3), 3000u);
    uint64_t a = clock_now();
    uint64_t b = clock_now();
    EXPECT_LE(a, b);
}

class FrameStatisticsRun : public FakeClock {
protected:
    void frame(FrameStatistics& stats, int64_t length)
    {
        stats.frame_timer().restart();
        advance(length);
        stats.update();
    }
};

TEST_F(FrameStatisticsRun, RateOverHalfSecondWindows)
{
    FrameStatistics stats;
    for (int i = 0; i < 50; ++i)
        frame(stats, 10 * ms);
    EXPECT_EQ(stats.frame_rate(), 0.0f); // the window has not passed half a second yet
    frame(stats, 10 * ms);
    EXPECT_FLOAT_EQ(stats.frame_rate(), 100.0f); // 51 frames in 510 ms
    for (int i = 0; i < 26; ++i)
        frame(stats, 20 * ms);
    EXPECT_FLOAT_EQ(stats.frame_rate(), 50.0f);

    stats.frame_timer().restart();
    advance(250 * ms);
    EXPECT_FLOAT_EQ(stats.frame_seconds(), 0.25f);
}

TEST_F(FrameStatisticsRun, LongPauseResetsTheExtremes)
{
    FrameStatistics stats;
    frame(stats, 10 * ms);
    frame(stats, 30 * ms);
    frame(stats, 20 * ms);
    EXPECT_EQ(stats.shortest_frame(), uint64_t(10 * ms));
    EXPECT_EQ(stats.longest_frame(), uint64_t(30 * ms));

    advance(3000 * ms); // between frames
    frame(stats, 15 * ms);
    EXPECT_EQ(stats.shortest_frame(), uint64_t(15 * ms));
    EXPECT_EQ(stats.longest_frame(), uint64_t(15 * ms));
    frame(stats, 40 * ms);
    EXPECT_EQ(stats.shortest_frame(), uint64_t(15 * ms));
    EXPECT_EQ(stats.longest_frame(), uint64_t(40 * ms));
}

} // namespace
