#pragma once
// A playing channel over one DirectSound secondary buffer: volume and pan factors, fades, pitch and
// the auto-release life cycle. Every use of the buffer holds the channel's lock.
#include <cstdint>
#include <memory>
#include <mutex>

#include "dsound/DSound.h"
#include "media/SoundInstance.h"

namespace Sexy {

class DSoundManager;

class DSoundChannel : public SoundInstance {
public:
    DSoundChannel(DSoundManager& manager, std::shared_ptr<dsound::Buffer> buffer, const dsound::WaveFormat& format,
                  uint32_t size);
    ~DSoundChannel() override;

    void release() override;
    void set_base_volume(double volume) override;
    void set_base_pan(int32_t pan) override;
    void fade_out(bool stop_at_end, double step, bool auto_release) override;
    void fade_in(double step) override;
    void set_auto_release(bool flag) override { auto_release_ = flag; }
    void set_position(double seconds) override;
    float length() const override;
    uint32_t size_bytes() const override { return size_; }
    void adjust_pitch(double semitones) override;
    void set_volume(double volume) override;
    void set_pan(int32_t pan) override;
    bool play(bool looping, bool auto_release) override;
    void stop() override;
    bool is_playing() const override;
    bool is_released() override;
    double volume() const override { return volume_; }
    void update() override;
    void pause() override;
    bool resume() override;

    // The step of a fade, and what update_due_ms gives when the channel needs no update.
    static constexpr uint32_t fade_tick_ms = 2;
    static constexpr uint32_t no_update_due = UINT32_MAX;
    // How long the channel's updates may rest from now: a fade's step while it fades; a streamed
    // channel's own need (it adds it); no_update_due otherwise.
    virtual uint32_t update_due_ms() const;

    void update_volume(); // applies group volume * volume * base volume to the buffer
    double fade_step() const { return fade_step_; }
    bool auto_release() const { return auto_release_; }
    const dsound::Buffer* buffer() const { return buffer_.get(); }

protected:
    void fade_tick();

    bool auto_release_ = false;
    bool played_ = false;
    bool released_ = false;
    bool stop_at_fade_end_ = false;
    double fade_step_ = 0;
    int32_t base_pan_ = 0;
    double base_volume_ = 1.0;
    int32_t pan_ = 0;
    double volume_ = 1.0;
    uint32_t base_frequency_ = 44100;
    dsound::WaveFormat format_;
    uint32_t size_ = 0;
    DSoundManager& manager_;
    std::shared_ptr<dsound::Buffer> buffer_;
    mutable std::recursive_mutex lock_;
};

} // namespace Sexy
