#pragma once
// The longest time without a new frame on the screen over each scene change and over the game's
// start: measured by the application's frame-gap meter from the change's start up to and including
// the new scene's first frame on the screen (whose drawing may still load what it shows), and
// logged as the change ends. The longest of the run is kept for the play-through
// reports. One for the process; main thread only.
#include <cstdint>
#include <optional>
#include <string>

namespace Sexy {
class FrameGapMeter;
}

namespace tovak::popcap_game::kr_engine {

class SceneChangeFrameGaps {
public:
    // Starts the measurement of a change toward `scene`; while one runs, only the name is taken.
    void begin(const std::string& scene);
    bool active() const { return active_; }
    // Called once the change's loading is over, and again on each update after: the first call
    // notes the frames presented so far and gives nothing; the first call after a further frame
    // went to the screen ends the measurement, logs "scene change to NAME: longest frame gap N ms"
    // and keeps the figure as the run's longest when it is. Nothing without a running one or a meter.
    std::optional<uint64_t> end();
    // The longest gap of every change ended so far; nothing before the first.
    std::optional<uint64_t> run_longest_ms() const { return run_longest_ms_; }
    void abandon() { active_ = closing_ = false; } // forgets the running measurement, as a game that ends does
    // The meter read in place of the application's (tests); null restores the application's.
    void use_meter(Sexy::FrameGapMeter* meter) { meter_ = meter; }

private:
    Sexy::FrameGapMeter* meter() const;

    bool active_ = false;
    bool closing_ = false; // the loading is over; waiting for the new scene's first frame
    uint64_t presents_at_close_ = 0;
    Sexy::FrameGapMeter* meter_ = nullptr;
    std::string scene_;
    std::optional<uint64_t> run_longest_ms_;
};

SceneChangeFrameGaps& scene_change_frame_gaps();

} // namespace tovak::popcap_game::kr_engine
