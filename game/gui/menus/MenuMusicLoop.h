#pragma once
// The main menu's song through the music interface without the interface's own looping: played
// once, and again 60 seconds after it has ended. Faded out while a game runs and back in after it;
// a song that ends within 30 seconds of the fade-in is played again at once. With the song -1 (no
// music file) it does nothing.
namespace tovak::popcap_game::kr_engine {

class MenuMusicLoop {
public:
    enum State { idle = 0, playing = 1, waiting = 2, faded_out = 3 };
    static constexpr float pause_seconds = 60.0f;
    static constexpr float quick_restart_seconds = 30.0f;
    static constexpr double fade_out_speed = 0.004;
    static constexpr double fade_in_speed = 0.002;

    // The same song changes nothing; another one stops the current one and plays from the start.
    void set_song(int song);
    void stop();
    void update(float seconds);
    // From any state to faded out; a playing song fades and stops at the end.
    void fade_out();
    // Only after a fade-out: the song fades in where the music interface has it.
    void fade_in();

    int song() const { return song_; }
    int state() const { return state_; }
    float wait() const { return wait_; }
    float quick_restart() const { return quick_restart_; }

private:
    void play_from_start();

    int song_ = -1;
    float wait_ = 0;
    float quick_restart_ = 0;
    int state_ = idle;
};

} // namespace tovak::popcap_game::kr_engine
