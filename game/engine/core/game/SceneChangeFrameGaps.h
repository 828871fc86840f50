#pragma once
// The longest time without a new frame on the screen over each scene change and over the game's
// start: measured by the application's frame-gap meter from the change's start to the end of its
// loading, and logged as the change ends. The longest of the run is kept for the play-through
// reports. One for the process; main thread only.
#include <cstdint>
#include <optional>
#include <string>

namespace tovak::popcap_game::kr_engine {

class SceneChangeFrameGaps {
public:
    // Starts the measurement of a change toward `scene`; while one runs, only the name is taken.
    void begin(const std::string& scene);
    bool active() const { return active_; }
    // Ends the running measurement: logs "scene change to NAME: longest frame gap N ms" and keeps
    // the figure as the run's longest when it is. Nothing without a running one or an application.
    std::optional<uint64_t> end();
    // The longest gap of every change ended so far; nothing before the first.
    std::optional<uint64_t> run_longest_ms() const { return run_longest_ms_; }
    void abandon() { active_ = false; } // forgets the running measurement, as a game that ends does

private:
    bool active_ = false;
    std::string scene_;
    std::optional<uint64_t> run_longest_ms_;
};

SceneChangeFrameGaps& scene_change_frame_gaps();

} // namespace tovak::popcap_game::kr_engine
