#pragma once
// Sound ids for sound paths, kept alive by reference counts; a process-wide cache of names that
// failed to load; silent placeholder WAV files for missing sounds; and the managed resource type
// "sound". The sound manager is the one the application installs with set_sound_system.
#include <cstdint>
#include <memory>
#include <string>

#include "resources/Resource.h"
#include "resources/ResourceLoader.h"
#include "tovak/BasicStrDup.h"

namespace Sexy {
class SoundManager;
class MusicInterface;
} // namespace Sexy

namespace tovak::popcap {

// The sound manager and music interface the sound functions use (null: nothing plays).
void set_sound_system(Sexy::SoundManager* sounds, Sexy::MusicInterface* music);
Sexy::SoundManager* sound_system();
Sexy::MusicInterface* music_system();

// "\" for "/" ("sounds\door.ogg"), and the base path without the extension ("sounds\door").
std::string normalized_sound_path(const std::string& path);
std::string sound_base_path(const std::string& normalized);

int32_t acquire_sound(const std::string& path, bool create_missing); // -1 when it cannot be loaded
void release_sound(int32_t id); // one acquisition back; an id without acquisitions is left alone
// Writes the 50-byte silent WAV for the path when no ".wav" of that name exists. Only relative
// paths inside the current (the game's) folder: absolute paths and ".." are refused and logged.
bool create_placeholder_sound(const std::string& path);
uint32_t sound_size(int32_t id);
double sound_length(int32_t id);
int32_t sound_acquisitions(int32_t id); // the reference count (0 when none)
void forget_failed_sounds();            // for tests: the failed-name cache starts empty again

// A loaded sound held by shared pointer; the last one gives the acquisition back.
struct Sound {
    int32_t id = -1;
    ~Sound() { release_sound(id); }
};

class ResourceSound : public tovak::resources::Resource {
public:
    ResourceSound(const std::string& path, const std::string& options);

    uint32_t memory_size() const override { return tovak::popcap::sound_size(sound_->id); }
    bool is_empty() const override { return sound_->id == -1; }
    bool is_in_use() const override { return sound_.use_count() > 1; }
    void refresh() override {}

    const std::shared_ptr<Sound>& sound() const { return sound_; }

private:
    std::shared_ptr<Sound> sound_;
};

class ResourceSoundLoader : public tovak::resources::ResourceLoader {
public:
    std::shared_ptr<tovak::resources::Resource> create(const std::string& path, const std::string& options) override;
    std::vector<std::string> files_of(const std::string& path) const override; // the sound manager's
};

tovak::BasicStrDup sound_type_name(); // "sound"

} // namespace tovak::popcap
