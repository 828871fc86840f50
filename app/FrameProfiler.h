#pragma once
// The frame profiler: keeps the profiler reports of the 50 slowest frames and writes them to
// "./frames_profile/".
#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace tovak::popcap {

void set_frame_profiling(bool on);
bool frame_profiling();
// Around one main-loop pass.
void begin_profiled_frame();
uint64_t end_profiled_frame(); // the pass's duration in milliseconds
// For tests: the kept frame of one duration.
void keep_frame(uint64_t duration_ms, uint32_t frame, const std::string& report);
const std::multimap<uint64_t, std::pair<uint32_t, std::string>>& kept_frames();

void write_frame_profile();
void clear_frame_profile();

} // namespace tovak::popcap
