/*
 * Keeps one song coming back with a pause between plays. update() polls the music interface, turns
 * a finished song to waiting and counts the pause down; a fade-out sets a state that update()
 * leaves alone until the fade-in.
 */
#include "game/gui/menus/MenuMusicLoop.h"

#include "resources/SoundPlayback.h"

namespace tovak::popcap_game::kr_engine {

void MenuMusicLoop::play_from_start()
{
    popcap::play_music(song_, 0, true);
    wait_ = pause_seconds;
    state_ = playing;
}

void MenuMusicLoop::set_song(int song)
{
    if (song == song_)
        return;
    if (song_ != -1) {
        popcap::stop_music(song_);
        state_ = idle;
    }
    song_ = song;
    if (song_ != -1)
        play_from_start();
}

void MenuMusicLoop::stop()
{
    if (song_ != -1)
        popcap::stop_music(song_);
}

void MenuMusicLoop::update(float seconds)
{
    if (song_ == -1)
        return;
    if (state_ == waiting || (state_ == playing && !popcap::is_music_playing(song_))) {
        state_ = waiting;
        wait_ -= seconds;
        // A song that ends 10 seconds after a fade-in still has 20 of the 30 seconds left and
        // restarts at once.
        if (wait_ <= 0 || quick_restart_ > 0)
            play_from_start();
    }
    if (quick_restart_ > 0) {
        quick_restart_ -= seconds;
        if (quick_restart_ < 0)
            quick_restart_ = 0;
    }
}

void MenuMusicLoop::fade_out()
{
    if (song_ == -1)
        return;
    // A waiting song is silent already, so just its state changes.
    if (state_ == playing)
        popcap::fade_out_music(song_, true, fade_out_speed);
    state_ = faded_out;
}

void MenuMusicLoop::fade_in()
{
    if (song_ == -1 || state_ != faded_out)
        return;
    popcap::fade_in_music(song_, -1, fade_in_speed, true);
    wait_ = pause_seconds;
    state_ = playing;
    quick_restart_ = quick_restart_seconds;
}

} // namespace tovak::popcap_game::kr_engine
