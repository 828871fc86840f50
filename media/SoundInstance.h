#pragma once
// The framework's playing-sound interface. Its group (0 effects, 1 music, 2 voices) and pause count
// (above 0: paused) are set by the caller and by the manager's group pause.
#include <cstdint>

namespace Sexy {

class SoundInstance {
public:
    virtual ~SoundInstance() = default;

    virtual void release() = 0;
    virtual void set_base_volume(double volume) = 0;
    virtual void set_base_pan(int32_t pan) = 0;
    virtual void fade_out(bool stop_at_end, double step, bool auto_release) = 0;
    virtual void fade_in(double step) = 0;
    virtual void set_auto_release(bool flag) = 0;
    virtual void set_position(double seconds) = 0;
    virtual float length() const = 0;
    virtual uint32_t size_bytes() const = 0;
    virtual void adjust_pitch(double semitones) = 0;
    virtual void set_volume(double volume) = 0;
    virtual void set_pan(int32_t pan) = 0;
    virtual bool play(bool looping, bool auto_release) = 0;
    virtual void stop() = 0;
    virtual bool is_playing() const = 0;
    virtual bool is_released() = 0;
    virtual double volume() const = 0;
    virtual void update() = 0;
    virtual void pause() = 0;
    virtual bool resume() = 0;

    int32_t group = 0;
    int32_t pause_count = 0;
    bool group_paused = false; // counted by the manager's pause_group, so resume_group undoes only that
};

} // namespace Sexy
