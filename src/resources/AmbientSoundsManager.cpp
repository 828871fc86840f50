/*
 * Starts a scene's sounds by resource name and keeps each one under an id until it no longer
 * plays. The resource type picks the kind of ambient, and only an ambient whose play succeeded is
 * kept. A sound effect fades in steps taken by update, while a music fade is handed over to the
 * music interface, so update has to be called regularly to carry on sound fades and to drop
 * finished ambients. Dropping an ambient runs its destructor, which stops the playback.
 */
#include "resources/AmbientSoundsManager.h"

#include <algorithm>

#include "resources/SoundPlayback.h"

namespace tovak::popcap_game::kr_engine {

int32_t AmbientSoundsManager::play(const std::string& name, AmbientSource& scene_sounds, bool loop)
{
    std::shared_ptr<Ambient> ambient;
    switch (scene_sounds.resource_type(name)) {
    case 6: ambient = std::make_shared<MusicAmbient>(scene_sounds.music_id(name)); break;
    case 5: ambient = std::make_shared<SoundAmbient>(scene_sounds.sound(name)); break;
    default: return -1;
    }
    if (!ambient->play(loop))
        return -1;
    // The id is taken only after a successful start, so a failed call uses up none.
    const int32_t id = next_id_++;
    ambients_[id] = ambient;
    return id;
}

void AmbientSoundsManager::update(float dt)
{
    for (auto it = ambients_.begin(); it != ambients_.end();) {
        if (it->second->is_playing()) {
            it->second->update(dt);
            ++it;
        } else {
            // erase hands back the next iterator, as the erased one can no longer be advanced.
            it = ambients_.erase(it);
        }
    }
}

void AmbientSoundsManager::fade_out_all(float parameter)
{
    for (auto& [id, a] : ambients_)
        a->fade_out(parameter);
}

bool AmbientSoundsManager::is_playing(int32_t id) const
{
    auto it = ambients_.find(id);
    return it != ambients_.end() && it->second->is_playing();
}

void AmbientSoundsManager::set_volume(int32_t id, double volume)
{
    auto it = ambients_.find(id);
    if (it != ambients_.end())
        it->second->set_volume(volume);
}

// The map holds the only lasting reference, so erasing destroys the ambient; an unknown id changes
// nothing.
void AmbientSoundsManager::stop(int32_t id) { ambients_.erase(id); }

SoundAmbient::~SoundAmbient()
{
    if (handle_)
        tovak::popcap::stop_sound(handle_);
}

bool SoundAmbient::play(bool loop)
{
    if (!sound_)
        return false;
    handle_ = tovak::popcap::play_sound(sound_->id, loop, 0);
    return handle_ != 0;
}

void SoundAmbient::set_volume(double v)
{
    v = std::clamp(v, 0.0, 1.0);
    // Adding 0.5 before the cut rounds to the nearest percent: 0.456 becomes 46.1 and then 46.
    tovak::popcap::set_sound_level_percent(handle_, int32_t(v * 100 + 0.5));
}

void SoundAmbient::update(float dt)
{
    if (fade_time_ <= 0 || !handle_)
        return;
    // The level falls by the share of the fade time that dt covers: with a fade time of 2 and a dt
    // of 0.1 each call takes off 0.05.
    const double volume = tovak::popcap::sound_level(handle_) - dt / fade_time_;
    if (volume <= 0)
        tovak::popcap::stop_sound(handle_);
    else
        tovak::popcap::set_sound_level(handle_, volume);
}

bool SoundAmbient::is_playing() const { return tovak::popcap::is_sound_playing(handle_); }

MusicAmbient::~MusicAmbient()
{
    if (id_ != -1)
        tovak::popcap::stop_music(id_);
}

bool MusicAmbient::play(bool loop)
{
    if (id_ == -1)
        return false;
    tovak::popcap::play_music(id_, 0, !loop);
    return true;
}

void MusicAmbient::set_volume(double v)
{
    v = std::clamp(v, 0.0, 1.0);
    tovak::popcap::set_song_volume(id_, int32_t(v * 100 + 0.5));
}

void MusicAmbient::fade_out(float p) { tovak::popcap::fade_out_music(id_, true, p / 100.0); }

bool MusicAmbient::is_playing() const { return tovak::popcap::is_music_playing(id_); }

} // namespace tovak::popcap_game::kr_engine
