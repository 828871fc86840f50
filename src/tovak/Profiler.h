#pragma once
// The hierarchical profiler's report. Threads register a tree of profile nodes each; the report
// lists every node whose share of its thread's time reaches a threshold.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace tovak {

struct ProfileNode {
    explicit ProfileNode(std::string node_name) : name(std::move(node_name)) {}

    ProfileNode& add_child(const std::string& child_name);
    void clear(int64_t now);        // zeroes the figures; a running node restarts at `now`
    void stop_running(int64_t now); // adds the elapsed time of running nodes
    // Own ticks (accumulated minus the children's) and shares in percent of `total` ticks.
    void compute_shares(int64_t total);
    void print(std::ostream& out, double threshold, const std::string& indent) const;

    std::string name;
    std::vector<std::unique_ptr<ProfileNode>> children;
    int64_t accumulated = 0; // ticks of the cycle clock
    int64_t own = 0;
    int32_t calls = 0;
    int64_t entered = 0; // profile time at entry; zero or negative when not running
    double share = 0.0;
    bool always_print = false;
    bool always_print_children = false;
};

// The cycle clock's reading as the profiler measures time.
int64_t profile_time();

void profiler_reset();
void profiler_report(std::ostream& out, double threshold_percent);
// Writes the report into the file, emptied first.
void profiler_write_report(double threshold_percent, const std::string& file_name);

// One thread's part of the report: stops its running nodes, computes the shares and prints the
// tree from `root`, which stands for all of the thread's measured time.
void report_profile_tree(std::ostream& out, ProfileNode& root, double threshold_percent);

} // namespace tovak
