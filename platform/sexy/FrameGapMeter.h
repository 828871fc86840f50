#pragma once
// The times between presented frames: the longest gap since the meter was last restarted, and the
// longest of the whole run. The gap still open when the meter is read (the time since the last
// frame) counts as well, so a frame that is late now shows before it comes.
#include <cstdint>

namespace Sexy {

class FrameGapMeter {
public:
    // A frame went to the screen at `now_ns` (the window clock, win32::now_ns).
    void note_present(int64_t now_ns);
    // Starts a new measurement at `now_ns`: the gap open then counts from this moment on.
    void restart(int64_t now_ns);
    // The longest gap in milliseconds since the last restart, up to `now_ns`.
    uint64_t longest_ms(int64_t now_ns) const;
    // The longest gap of the whole run, up to `now_ns`; restarts do not clear it.
    uint64_t run_longest_ms(int64_t now_ns) const;
    uint64_t presents() const { return presents_; }

private:
    int64_t open_ns(int64_t now_ns, int64_t since_ns) const;

    bool started_ = false;
    int64_t last_present_ns_ = 0;
    int64_t window_start_ns_ = 0;
    int64_t longest_ns_ = 0;
    int64_t run_longest_ns_ = 0;
    uint64_t presents_ = 0;
};

} // namespace Sexy
