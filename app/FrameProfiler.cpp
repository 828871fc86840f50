/*
 * Times each main-loop pass and keeps the slowest with their reports in a map ordered by duration,
 * so the fastest kept frame is at begin() and is the first to go. A begin call must precede each
 * end call, as the start time is shared state. That state has no lock.
 */
#include "app/FrameProfiler.h"

#include "tovak/CycleClock.h"
#include "tovak/File.h"
#include "tovak/FilePlacement.h"
#include "tovak/Profiler.h"

#include <sstream>

namespace tovak::popcap {

namespace {

constexpr size_t kept_limit = 50;

struct FrameProfile {
    bool on = true;
    uint32_t frame = 0;
    int64_t start = 0;
    // A multimap, since several frames may last equally many milliseconds. The key is the
    // duration, the value the frame number and its report.
    std::multimap<uint64_t, std::pair<uint32_t, std::string>> slowest;
};

FrameProfile& profile()
{
    static FrameProfile p;
    return p;
}

bool write_text(const std::string& path, const std::string& text)
{
    File f;
    if (!f.open(path, file_write | file_create | file_binary))
        return false;
    return f.write(text.data(), static_cast<uint32_t>(text.size())) == text.size();
}

} // namespace

void set_frame_profiling(bool on) { profile().on = on; }
bool frame_profiling() { return profile().on; }

void begin_profiled_frame()
{
    FrameProfile& p = profile();
    // The reset comes before the clock is read, so its cost stays out of the duration. The start
    // is taken even with profiling off, because the end call still returns a duration.
    if (p.on)
        profiler_reset();
    p.start = static_cast<int64_t>(clock_now());
}

void keep_frame(uint64_t duration_ms, uint32_t frame, const std::string& report)
{
    FrameProfile& p = profile();
    // Until 50 frames are kept the threshold is 0, so frames of 0 ms are skipped. With 50 kept and
    // the fastest at 20 ms, another of 20 is dropped and one of 21 pushes a 20 out.
    const uint64_t threshold = p.slowest.size() >= kept_limit ? p.slowest.begin()->first : 0;
    if (duration_ms <= threshold)
        return;
    p.slowest.emplace(duration_ms, std::make_pair(frame, report));
    while (p.slowest.size() > kept_limit)
        p.slowest.erase(p.slowest.begin());
}

uint64_t end_profiled_frame()
{
    FrameProfile& p = profile();
    const int64_t now = static_cast<int64_t>(clock_now());
    // A clock that went backwards counts as 0 instead of wrapping to a huge unsigned duration.
    const uint64_t duration = clock_to_ms(static_cast<uint64_t>(now > p.start ? now - p.start : 0));
    if (p.on) {
        // The same test as in keep_frame, made early so that the report is built just for frames
        // that will be kept.
        const uint64_t threshold = p.slowest.size() >= kept_limit ? p.slowest.begin()->first : 0;
        if (duration > threshold) {
            std::ostringstream report;
            profiler_report(report, 0.0);
            keep_frame(duration, p.frame, report.str());
        }
    }
    ++p.frame;
    return duration;
}

const std::multimap<uint64_t, std::pair<uint32_t, std::string>>& kept_frames() { return profile().slowest; }

void write_frame_profile()
{
    FrameProfile& p = profile();
    if (!p.on)
        return;
    const std::string folder = "./frames_profile/";
    create_parent_folders(folder + "profile.htm");
    std::string index;
    int i = 0;
    // Walks from the slowest down: frame0.txt holds the longest pass, while the link text shows
    // the real frame number.
    for (auto it = p.slowest.rbegin(); it != p.slowest.rend(); ++it, ++i) {
        const std::string name = "frame" + std::to_string(i) + ".txt";
        index += "<a href='" + name + "'>Frame " + std::to_string(it->second.first) + ": " + std::to_string(it->first) +
                 "</a><br/>\n";
        write_text(folder + name, it->second.second);
    }
    write_text(folder + "profile.htm", index);
}

void clear_frame_profile() { profile().slowest.clear(); }

} // namespace tovak::popcap
