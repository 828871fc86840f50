/*
 * Keeps time as cycle-clock ticks in one tree of nodes per thread and turns it into percentages
 * and seconds for the report. A report passes over each tree three times: running nodes are
 * stopped, shares are computed from the root's time, then lines are printed. The trees live in one
 * process-wide state, whose lock both reset and report hold while they work. Reporting changes the
 * trees, because nodes that were running are left stopped.
 */
#include "tovak/Profiler.h"

#include "tovak/CycleClock.h"
#include "tovak/File.h"

#include <cstdio>
#include <mutex>
#include <sstream>

namespace tovak {

namespace {

struct ProfiledThread {
    ProfileNode root{"all"};
};

struct ProfilerState {
    std::mutex lock;
    int32_t thread_count = 0;
    std::vector<std::unique_ptr<ProfiledThread>> threads;
};

ProfilerState& profiler_state()
{
    static ProfilerState state;
    return state;
}

double seconds_of(int64_t ticks) { return static_cast<double>(ticks) / static_cast<double>(clock_frequency()); }

int64_t children_time(const ProfileNode& node)
{
    int64_t sum = 0;
    for (const auto& c : node.children)
        sum += c->accumulated;
    return sum;
}

} // namespace

ProfileNode& ProfileNode::add_child(const std::string& child_name)
{
    // Each child has its own allocation, so the returned reference stays valid when the vector
    // grows.
    children.push_back(std::make_unique<ProfileNode>(child_name));
    return *children.back();
}

void ProfileNode::clear(int64_t now)
{
    accumulated = own = 0;
    calls = 0;
    share = 0.0;
    if (entered > 0)
        entered = now;
    for (auto& c : children)
        c->clear(now);
}

void ProfileNode::stop_running(int64_t now)
{
    // With 500 ticks accumulated, entry at 1000 and now at 1300, the node ends at 800. Zeroing the
    // entry time keeps a second report from adding the same 300 again.
    if (entered > 0) {
        accumulated += now - entered;
        entered = 0;
    }
    for (auto& c : children)
        c->stop_running(now);
}

// The same total goes down to every level, so a share is relative to the whole thread, not to the
// parent. With a total of 1000, a node of 400 whose children took 100 and 150 gets 150 own ticks
// and a share of 40.
void ProfileNode::compute_shares(int64_t total)
{
    own = accumulated - children_time(*this);
    share = total > 0 ? 100.0 * static_cast<double>(accumulated) / static_cast<double>(total) : 0.0;
    for (auto& c : children)
        c->compute_shares(total);
}

void ProfileNode::print(std::ostream& out, double threshold, const std::string& indent) const
{
    bool significant = share >= threshold;
    if (always_print || significant) {
        char buf[160];
        out << indent << name << ": ";
        if (children.empty()) {
            std::snprintf(buf, sizeof buf, "%0.2f%%. time: %0.2f", share, seconds_of(accumulated));
        } else {
            // The bracketed figure is the part of this node's time spent in its children: 250 of
            // 400 ticks prints as [62.50].
            double inner = accumulated > 0
                               ? 100.0 * static_cast<double>(children_time(*this)) / static_cast<double>(accumulated)
                               : 0.0;
            std::snprintf(buf, sizeof buf, "%0.2f%%[%0.2f]. time: %0.2f", share, inner, seconds_of(accumulated));
        }
        out << buf;
        if (calls > 0) {
            double average_ms = seconds_of(accumulated) * 1000.0 / calls;
            std::snprintf(buf, sizeof buf, ". n: %d. average: %0.2f", calls, average_ms);
            out << buf;
        }
        out << '\n';
    }
    // A node below the threshold hides its whole subtree unless always_print_children is set, so
    // always_print on a deeper node has no effect there.
    if (always_print_children || significant)
        for (const auto& c : children)
            c->print(out, threshold, indent + "  ");
}

int64_t profile_time() { return static_cast<int64_t>(clock_now()); }

void report_profile_tree(std::ostream& out, ProfileNode& root, double threshold_percent)
{
    // This must come first: the root's accumulated time is the total for the shares, and a running
    // root has not yet added its current stretch.
    root.stop_running(profile_time());
    root.compute_shares(root.accumulated);
    // No scope is timed by the profiler itself, so none of the time is its own.
    out << "Time lost on profile: " << seconds_of(0) << '\n';
    root.print(out, threshold_percent, "");
}

void profiler_reset()
{
    ProfilerState& s = profiler_state();
    std::lock_guard<std::mutex> guard(s.lock);
    int64_t now = profile_time();
    for (auto& t : s.threads)
        t->root.clear(now);
    s.threads.clear();
    s.thread_count = 0;
}

void profiler_report(std::ostream& out, double threshold_percent)
{
    ProfilerState& s = profiler_state();
    std::lock_guard<std::mutex> guard(s.lock);
    out << "Number of Active Threads: " << s.thread_count << '\n';
    for (auto& t : s.threads)
        report_profile_tree(out, t->root, threshold_percent);
}

void profiler_write_report(double threshold_percent, const std::string& file_name)
{
    // The text is built in memory, so the profiler's lock is already released when the file is
    // opened and written.
    std::ostringstream text;
    profiler_report(text, threshold_percent);
    File file;
    if (!file.open(file_name, file_write | file_create))
        return; // the file logs its failure
    std::string s = text.str();
    file.write(s.data(), static_cast<uint32_t>(s.size()));
    file.close();
}

} // namespace tovak
