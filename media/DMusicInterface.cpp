/*
 * Keeps one sound instance per music id and forwards the music calls to it. load_music takes the
 * instance from the manager and puts it in group 1, whose volume set_volume controls; unload_music
 * gives it up but leaves an empty entry in the map. The other calls do nothing, or return zero or
 * false, while an id has no instance.
 */
#include "media/DMusicInterface.h"

#include "media/DSoundManager.h"
#include "tovak/Exception.h"

namespace Sexy {

bool DMusicInterface::load_music(int32_t id, const std::string& path)
{
    unload_music(id); // what the id held stops and gives its channel back
    auto& slot = music_[id];
    // The slot is already in the map, so after a failure here the id is known but empty.
    const int32_t sound = manager_.load_sound(path);
    if (sound < 0)
        return false;
    slot = manager_.get_sound_instance(sound);
    if (!slot)
        return false;
    slot->group = 1;
    slot->set_volume(slot->volume()); // the group's volume applies from now on
    return true;
}

// The offset is ignored. Passing false for auto-release keeps the channel when the song ends, so
// it can be played again.
void DMusicInterface::play_music(int32_t id, int32_t, bool no_loop)
{
    if (auto& c = music_[id])
        c->play(!no_loop, false);
}

void DMusicInterface::stop_music(int32_t id)
{
    auto it = music_.find(id);
    if (it != music_.end() && it->second)
        it->second->stop();
}

// The count rises only while the channel plays. A DSoundChannel no longer reads as playing once
// paused, so two pauses in a row count as 1 and one resume restarts it.
void DMusicInterface::pause_music(int32_t id)
{
    auto it = music_.find(id);
    if (it == music_.end())
        return;
    auto& c = it->second;
    if (c && c->is_playing() && ++c->pause_count == 1)
        c->pause();
}

// A count of 0 leaves the channel alone, so resume_all_music does not start songs that have no
// pause outstanding.
void DMusicInterface::resume_music(int32_t id)
{
    auto it = music_.find(id);
    if (it == music_.end())
        return;
    auto& c = it->second;
    if (c && c->pause_count > 0 && --c->pause_count == 0)
        c->resume();
}

void DMusicInterface::stop_all_music()
{
    for (auto& [id, c] : music_)
        if (c)
            c->stop();
}

void DMusicInterface::unload_music(int32_t id)
{
    auto it = music_.find(id);
    if (it == music_.end())
        return; // nothing loaded under the id (-1 among them): no entry is made for it
    if (auto& c = it->second) {
        c->stop();
        c->release();
        c.reset();
    }
}

void DMusicInterface::unload_all_music()
{
    // unload_music resets the pointer without erasing the entry, so this loop's iterator stays
    // valid.
    for (auto& [id, c] : music_)
        unload_music(id);
}

void DMusicInterface::pause_all_music()
{
    for (auto& [id, c] : music_)
        pause_music(id);
}

void DMusicInterface::resume_all_music()
{
    for (auto& [id, c] : music_)
        resume_music(id);
}

void DMusicInterface::fade_in_music(int32_t id, int32_t, double step, bool no_loop)
{
    if (auto& c = music_[id]) {
        // The fade comes first: it sets the volume to 0 before playback starts, so no full-volume
        // burst is heard.
        c->fade_in(step);
        c->play(!no_loop, false);
    }
}

void DMusicInterface::fade_out_music(int32_t id, bool stop_at_end, double step)
{
    if (auto& c = music_[id])
        c->fade_out(stop_at_end, step, false);
}

void DMusicInterface::fade_out_all_music(bool stop_at_end, double step)
{
    for (auto& [id, c] : music_)
        fade_out_music(id, stop_at_end, step);
}

void DMusicInterface::set_song_volume(int32_t id, double volume)
{
    if (auto& c = music_[id])
        c->set_base_volume(volume);
}

void DMusicInterface::set_song_max_volume(int32_t, double) { throw tovak::Exception("NOT IMPLEMENTED"); }

// This is the factor that fades move; the base volume from set_song_volume is not included.
double DMusicInterface::song_volume(int32_t id)
{
    auto& c = music_[id];
    return c ? c->volume() : 0;
}

bool DMusicInterface::is_music_playing(int32_t id)
{
    auto& c = music_[id];
    return c && c->is_playing();
}

void DMusicInterface::set_volume(double volume) { manager_.set_volume(1, volume); }

} // namespace Sexy
