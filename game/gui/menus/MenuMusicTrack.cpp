/*
 * Plays one song at a time and starts it again after it has been silent for restart_seconds,
 * unless it was faded out.
 */
#include "game/gui/menus/MenuMusicTrack.h"

#include "resources/SoundPlayback.h"

namespace tovak::popcap_game::kr_engine {

void MenuMusicTrack::play(int handle)
{
    if (handle < 0)
        return;
    if (handle_ >= 0 && handle_ != handle)
        popcap::stop_music(handle_);
    handle_ = handle;
    faded_ = false;
    popcap::play_music(handle_, 0, true);
    countdown_ = restart_seconds;
}

void MenuMusicTrack::update(float seconds)
{
    if (handle_ < 0 || faded_ || countdown_ < 0 || popcap::is_music_playing(handle_))
        return;
    // Reached only while the song is silent, so the 60 seconds run from its end.
    countdown_ -= seconds;
    if (countdown_ <= 0)
        play(handle_);
}

void MenuMusicTrack::fade_out()
{
    if (handle_ < 0)
        return;
    if (popcap::is_music_playing(handle_))
        popcap::fade_out_music(handle_, false, 0.004);
    faded_ = true;
    // A negative countdown keeps update() from restarting the song.
    countdown_ = -1;
}

void MenuMusicTrack::fade_in()
{
    if (handle_ < 0 || !faded_)
        return;
    popcap::fade_in_music(handle_, 0, 0.002, true);
    faded_ = false;
    countdown_ = restart_seconds;
}

} // namespace tovak::popcap_game::kr_engine
