/*
 * An abstract class without state, through which callers reach sounds by number. A sound is loaded
 * under an id, get_sound_instance takes that id and hands out a shared SoundInstance to play, and
 * volume and pause calls address the group number such an instance carries.
 */
#pragma once
// The framework's sound-manager interface: sounds by id, channels, group volumes and pauses.
#include <cstdint>
#include <memory>
#include <string>

#include "media/SoundInstance.h"

namespace Sexy {

class SoundManager {
public:
    virtual ~SoundManager() = default;

    virtual bool is_initialized() const = 0;
    virtual int32_t load_sound(const std::string& path) = 0;
    virtual bool load_sound(int32_t id, const std::string& path) = 0;
    virtual void release_sound(int32_t id) = 0;
    virtual double sound_length(int32_t id) const = 0;
    virtual uint32_t sound_size(int32_t id) const = 0;
    virtual uint32_t sound_memory(int32_t id) const = 0;
    virtual void set_volume(int32_t group, double volume) = 0;
    virtual double volume(int32_t group) const = 0;
    // Pauses are counted per instance: one paused by its caller and then by its group stands at 2,
    // and resume_group should take back only the group's share, leaving it paused at 1.
    virtual void pause_group(int32_t group) = 0;
    virtual void resume_group(int32_t group) = 0;
    virtual bool set_base_volume(int32_t id, double volume) = 0;
    virtual bool set_base_pan(int32_t id, int32_t pan) = 0;
    virtual std::shared_ptr<SoundInstance> get_sound_instance(int32_t id) = 0;
    virtual void release_sounds() = 0;
    virtual void release_channels() = 0;
    virtual double master_volume() const = 0;
    virtual void set_master_volume(double volume) = 0;
    // The two calls with a default: an implementation without such work need not override them.
    virtual void flush() {}
    virtual void tick() {}
    virtual void set_cooperative_window(void* window, bool windowed) = 0;
    virtual void stop_all_sounds() = 0;
    virtual int32_t free_sound_id() const = 0;
    virtual int32_t sound_count() const = 0;
    virtual void channel_stats(int32_t& total, int32_t& free, int32_t& playing) = 0;
    virtual std::string sound_name(int32_t id) const = 0;
};

} // namespace Sexy
