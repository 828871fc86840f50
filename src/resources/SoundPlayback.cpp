/*
 * Starts sounds and keeps a table from play handle to sound instance, through which later calls
 * reach them. A sound started by path first acquires an id, and its table entry remembers that
 * acquisition until the entry is dropped, which happens on a stop, on a reset or in the clean-up
 * that runs at each new start. One lock guards the table, the stored music volume and the random
 * source. Music calls bypass the table and go straight to the music interface, if there is one.
 */
#include "resources/SoundPlayback.h"

#include <map>
#include <memory>
#include <mutex>

#include "media/MusicInterface.h"
#include "media/SoundManager.h"
#include "paklib/PakApi.h"
#include "resources/SoundResources.h"
#include "sexy/Rand.h"
#include "tovak/Paths.h"

namespace tovak::popcap {
namespace {

struct Playing {
    std::shared_ptr<Sexy::SoundInstance> instance;
    int32_t acquired = -1; // the path's acquisition, given back when the sound is gone
};

struct State {
    std::recursive_mutex lock;
    std::map<uint32_t, Playing> playing;
    uint32_t next_handle = 1;
    double music_volume = 1.0;
    SoundRandom random;
};

State& state()
{
    static State s;
    return s;
}

int default_random() { return Sexy::Rand() & 0x7FFF; }

// The caller must hold the lock for as long as it uses the pointer, since dropping the entry gives
// the instance back.
Sexy::SoundInstance* find(uint32_t handle)
{
    auto& s = state();
    auto it = s.playing.find(handle);
    return it == s.playing.end() ? nullptr : it->second.instance.get();
}

// Call with the lock held; the iterator is dead afterwards. The acquisition is copied out before
// the erase destroys it, and given back after the instance, because the last release unloads the
// sound. That release takes the sound tables' lock inside this one, so the two must not be taken
// in the opposite order.
void drop(std::map<uint32_t, Playing>::iterator it)
{
    it->second.instance->release();
    const int32_t acquired = it->second.acquired;
    state().playing.erase(it);
    release_sound(acquired);
}

uint32_t play_acquired(int32_t id, bool loop, int32_t volume_class)
{
    if (id == -1)
        return 0;
    const uint32_t handle = play_sound(id, loop, volume_class);
    if (handle == 0) {
        // Nothing plays, so no table entry will ever give this acquisition back.
        release_sound(id);
        return 0;
    }
    std::lock_guard lock(state().lock);
    state().playing[handle].acquired = id;
    return handle;
}

} // namespace

uint32_t play_sound(int32_t id, bool loop, int32_t volume_class)
{
    // Gives back the instances of ended sounds before a new one is asked for.
    release_finished_sounds();
    if (id == -1 || !sound_system())
        return 0;
    auto instance = sound_system()->get_sound_instance(id);
    if (!instance)
        return 0;
    instance->group = volume_class;
    auto& s = state();
    std::lock_guard lock(s.lock);
    // Handle 0 means that nothing started, so when the counter wraps round to 0 the next handle is
    // 1.
    const uint32_t handle = s.next_handle == 0 ? 1 : s.next_handle;
    s.next_handle = handle + 1;
    instance->set_volume(instance->volume()); // the class volume applies from now on
    instance->play(loop, false);
    s.playing[handle] = Playing{instance, -1};
    return handle;
}

uint32_t play_sound_file(const std::string& path, bool loop, bool create_missing, int32_t volume_class)
{
    return play_acquired(acquire_sound(path, create_missing), loop, volume_class);
}

uint32_t play_random_sound_file(const std::string& path, bool loop, int32_t volume_class)
{
    const PathParts parts = split_path(path);
    const std::string folder(parts.folder), name(parts.stem), extension(parts.extension);
    std::vector<std::string> candidates;
    // Variants are numbered from 0 without gaps: with step_0, step_1 and step_3 only the first two
    // take part, as the search ends at step_2. Without any variant the plain path is played.
    for (int n = 0;; ++n) {
        const std::string variant = (folder.empty() ? "" : folder + "\\") + name + "_" + std::to_string(n);
        bool exists = false;
        if (!extension.empty())
            exists = paklib::pak_file_exists(variant + extension);
        else
            for (const char* e : {".wav", ".ogg", ".mp3", ".au"})
                if (paklib::pak_file_exists(variant + e)) {
                    exists = true;
                    break;
                }
        if (!exists)
            break;
        candidates.push_back(variant + extension);
    }
    if (candidates.empty())
        return play_acquired(acquire_sound(path, true), loop, volume_class);
    int r;
    {
        // The source runs with the lock held, so it must not wait for a thread that needs these
        // functions.
        std::lock_guard lock(state().lock);
        r = state().random ? state().random() : default_random();
    }
    // Scales to the last index and rounds. With three candidates, 0 to 8191 gives 0, 8192 to 24575
    // gives 1 and the rest gives 2, so the two ends come up half as often as the middle one. The
    // cap holds the index in range should a source exceed 32767.
    const size_t index = size_t(double(r) / 32767.0 * double(candidates.size() - 1) + 0.5);
    return play_acquired(acquire_sound(candidates[std::min(index, candidates.size() - 1)], true), loop, volume_class);
}

void release_finished_sounds()
{
    auto& s = state();
    std::lock_guard lock(s.lock);
    for (auto it = s.playing.begin(); it != s.playing.end();) {
        // Taken before the drop, which erases the current entry.
        auto next = std::next(it);
        // A paused sound may not report as playing; its pause count keeps it in the table so that
        // it can be resumed.
        if (it->second.instance->pause_count <= 0 && !it->second.instance->is_playing())
            drop(it);
        it = next;
    }
}

// Includes sounds that have ended but have not been collected yet.
size_t playing_sound_count()
{
    std::lock_guard lock(state().lock);
    return state().playing.size();
}

void stop_sound(uint32_t handle)
{
    std::lock_guard lock(state().lock);
    auto it = state().playing.find(handle);
    if (it == state().playing.end())
        return;
    it->second.instance->stop();
    drop(it);
}

bool is_sound_playing(uint32_t handle)
{
    std::lock_guard lock(state().lock);
    auto* i = find(handle);
    return i && i->is_playing();
}

void seek_sound(uint32_t handle, float seconds)
{
    std::lock_guard lock(state().lock);
    if (auto* i = find(handle))
        i->set_position(seconds);
}

// The entry stays in the table after a stopping fade; release_finished_sounds collects it once the
// sound has ended.
void adjust_sound(uint32_t handle, bool stop, double speed)
{
    std::lock_guard lock(state().lock);
    if (auto* i = find(handle))
        i->fade_out(stop, speed, false);
}

void fade_in_sound(uint32_t handle, double speed)
{
    std::lock_guard lock(state().lock);
    if (auto* i = find(handle))
        i->fade_in(speed);
}

void set_sound_level(uint32_t handle, double level)
{
    std::lock_guard lock(state().lock);
    if (auto* i = find(handle))
        i->set_volume(level);
}

void set_sound_level_percent(uint32_t handle, int32_t percent) { set_sound_level(handle, percent / 100.0); }

double sound_level(uint32_t handle)
{
    std::lock_guard lock(state().lock);
    auto* i = find(handle);
    return i ? i->volume() : 0;
}

// The half rounds to the nearest percent: 0.29 * 100 falls just below 29 in floating point and
// would otherwise read as 28. An unknown handle gives 0.
int32_t sound_level_percent(uint32_t handle) { return int32_t(sound_level(handle) * 100 + 0.5); }

void pause_all_sounds()
{
    std::lock_guard lock(state().lock);
    // Only instances that report playing are counted, and pause() is called only on the step from
    // 0 to 1.
    for (auto& [h, p] : state().playing)
        if (p.instance->is_playing() && p.instance->pause_count++ == 0)
            p.instance->pause();
}

void resume_all_sounds()
{
    std::lock_guard lock(state().lock);
    // Sounds with a count of 0 were not paused here and are left alone.
    for (auto& [h, p] : state().playing)
        if (p.instance->pause_count > 0 && --p.instance->pause_count == 0)
            p.instance->resume();
}

void fade_out_all_sounds()
{
    std::lock_guard lock(state().lock);
    for (auto& [h, p] : state().playing)
        p.instance->fade_out(true, 0.005, false);
}

int32_t open_music(const std::string& path)
{
    auto* m = music_system();
    return m ? m->load_next_music(path) : -1;
}

void close_music(int32_t id)
{
    if (id < 0) // -1: a song that never loaded
        return;
    if (auto* m = music_system())
        m->unload_music(id);
}
void play_music(int32_t id, int32_t offset, bool no_loop)
{
    if (id < 0) // -1: a song that never loaded
        return;
    if (auto* m = music_system())
        m->play_music(id, offset, no_loop);
}
void stop_music(int32_t id)
{
    if (id < 0) // -1: a song that never loaded
        return;
    if (auto* m = music_system())
        m->stop_music(id);
}
void pause_music(int32_t id)
{
    if (id < 0) // -1: a song that never loaded
        return;
    if (auto* m = music_system())
        m->pause_music(id);
}
void resume_music(int32_t id)
{
    if (id < 0) // -1: a song that never loaded
        return;
    if (auto* m = music_system())
        m->resume_music(id);
}
bool is_music_playing(int32_t id)
{
    auto* m = music_system();
    return m && m->is_music_playing(id);
}
void fade_in_music(int32_t id, int32_t offset, double speed, bool no_loop)
{
    if (auto* m = music_system())
        m->fade_in_music(id, offset, speed, no_loop);
}
void fade_out_music(int32_t id, bool stop, double speed)
{
    if (auto* m = music_system())
        m->fade_out_music(id, stop, speed);
}
void set_song_volume(int32_t id, int32_t percent)
{
    if (auto* m = music_system())
        m->set_song_volume(id, percent / 100.0);
}
int32_t song_volume_percent(int32_t id)
{
    auto* m = music_system();
    return m ? int32_t(m->song_volume(id) * 100 + 0.5) : 0;
}

void set_sfx_volume(int32_t percent)
{
    if (auto* s = sound_system())
        s->set_volume(0, percent / 100.0);
}
void set_voice_volume(int32_t percent)
{
    if (auto* s = sound_system())
        s->set_volume(2, percent / 100.0);
}
void set_music_volume(int32_t percent) { set_music_volume_level(percent / 100.0); }

void set_music_volume_level(double volume)
{
    {
        std::lock_guard lock(state().lock);
        state().music_volume = volume;
    }
    if (auto* m = music_system())
        m->set_volume(volume);
}
int32_t music_volume()
{
    std::lock_guard lock(state().lock);
    return int32_t(state().music_volume * 100);
}

SoundRandom set_sound_random(SoundRandom random)
{
    std::lock_guard lock(state().lock);
    SoundRandom previous = std::move(state().random);
    state().random = std::move(random);
    return previous;
}

void reset_sound_playback()
{
    std::lock_guard lock(state().lock);
    while (!state().playing.empty()) {
        auto it = state().playing.begin();
        it->second.instance->stop();
        drop(it);
    }
    // Numbering starts over, so a handle from before the reset may name a new sound and must not
    // be kept.
    state().next_handle = 1;
}

} // namespace tovak::popcap
