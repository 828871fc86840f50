#pragma once
// The main menu's music: one track of the music interface, played from its start and started again
// a minute after it stopped playing; faded out while a game runs and back in after it. With the
// handle -1 (no music file) it does nothing.
namespace tovak::popcap_game::kr_engine {

class MenuMusicTrack {
public:
    static constexpr float restart_seconds = 60.0f;

    // Stops another track, plays this one from the start and arms the restart countdown.
    void play(int handle);
    // Counts down while the track is silent and plays it again when the countdown ends.
    void update(float seconds);
    // Fades a playing track out (step 0.004) and disarms the countdown.
    void fade_out();
    // Resumes a faded track (step 0.002) and arms the countdown again.
    void fade_in();

    int handle() const { return handle_; }
    bool is_faded() const { return faded_; }
    float countdown() const { return countdown_; }

private:
    int handle_ = -1;
    bool faded_ = false;
    float countdown_ = -1;
};

} // namespace tovak::popcap_game::kr_engine
