/*
 * Compares profiler reports with exact text, first with no threads and then for trees built by
 * hand. Filling in the times directly keeps the percentages independent of how fast the test runs;
 * just the running node uses the real clock.
 */
#include "support/TestSupport.h"

#include "tovak/CycleClock.h"
#include "tovak/Profiler.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace tovak;

namespace {

std::string report(double threshold)
{
    std::ostringstream s;
    profiler_report(s, threshold);
    return s.str();
}

TEST(Profiler, ReportWithoutThreads)
{
    EXPECT_EQ(report(1.0), "Number of Active Threads: 0\n");
    profiler_reset();
    EXPECT_EQ(report(0.0), "Number of Active Threads: 0\n");

    testsupport::TempDir dir;
    std::string file = dir.file("profile.txt");
    testsupport::write_file(file, std::string(500, 'x'));
    // The report is shorter than the 500 old bytes, so any left over would show that the file was
    // not emptied first.
    profiler_write_report(1.0, file);
    EXPECT_EQ(testsupport::read_file(file), "Number of Active Threads: 0\n");
}

TEST(Profiler, TreeShowsNodesAtOrAboveTheThreshold)
{
    const int64_t second = static_cast<int64_t>(clock_frequency());
    ProfileNode all("all");
    all.accumulated = second;
    ProfileNode& update = all.add_child("update");
    update.accumulated = second * 6 / 10;
    update.calls = 3;
    ProfileNode& draw = all.add_child("draw");
    draw.accumulated = second * 3 / 10;
    draw.add_child("sprites").accumulated = second * 2 / 10;
    draw.add_child("text").accumulated = second * 4 / 100; // below the threshold
    ProfileNode& tiny = all.add_child("tiny");
    tiny.accumulated = second / 100;
    tiny.always_print_children = true;
    // At 0.75% this is below the threshold, and so is its parent at 1%. The parent's line is left
    // out, yet this one is printed, still at its own depth.
    tiny.add_child("forced").accumulated = second * 3 / 400;
    tiny.children.back()->always_print = true;

    std::ostringstream out;
    report_profile_tree(out, all, 5.0);
    EXPECT_EQ(out.str(), "Time lost on profile: 0\n"
                         "all: 100.00%[91.00]. time: 1.00\n"
                         "  update: 60.00%. time: 0.60. n: 3. average: 200.00\n"
                         "  draw: 30.00%[80.00]. time: 0.30\n"
                         "    sprites: 20.00%. time: 0.20\n"
                         "    forced: 0.75%. time: 0.01\n");
    // Own time also excludes the hidden "text" child: 0.30 - 0.20 - 0.04 = 0.06 s. The bracket is
    // the children's share, 0.24 / 0.30 = 80%.
    EXPECT_EQ(draw.own, second * 3 / 10 - second * 2 / 10 - second * 4 / 100);
}

TEST(Profiler, RunningNodesAreStoppedByTheReport)
{
    ProfileNode all("all");
    // A nonzero entry time marks the node as running, here for one second already.
    all.entered = profile_time() - static_cast<int64_t>(clock_frequency());
    std::ostringstream out;
    report_profile_tree(out, all, 0.0);
    EXPECT_EQ(all.entered, 0);
    EXPECT_GE(all.accumulated, static_cast<int64_t>(clock_frequency()));
}

} // namespace
