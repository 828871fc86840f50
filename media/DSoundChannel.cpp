/*
 * Holds what channels share: volume, pan, pitch, fades and release. The setters combine stored
 * factors and write the result to the buffer, while update advances a fade by one step and
 * update_due_ms says how soon the next is wanted. play and resume only return false here, so a
 * derived class supplies playback and sets played_. The lock is recursive because methods call
 * each other while holding it.
 */
#include "media/DSoundChannel.h"

#include <algorithm>
#include <cmath>

#include "media/DSoundManager.h"

namespace Sexy {

DSoundChannel::DSoundChannel(DSoundManager& manager, std::shared_ptr<dsound::Buffer> buffer,
                             const dsound::WaveFormat& format, uint32_t size)
    : format_(format), size_(size), manager_(manager), buffer_(std::move(buffer))
{
    // Pitch is relative to the sound's own rate, so a 22050 Hz sound is not played an octave up.
    if (format_.samples_per_sec)
        base_frequency_ = format_.samples_per_sec;
}

DSoundChannel::~DSoundChannel() = default;

// Afterwards the buffer pointer is null, which the other methods test, so late calls change stored
// values at most.
void DSoundChannel::release()
{
    std::lock_guard lock(lock_);
    released_ = true;
    if (buffer_) {
        buffer_->stop();
        buffer_->set_current_position(0);
        buffer_.reset();
    }
}

// The three factors multiply: group 0.5, volume 0.8 and base 0.5 give 0.2, which is then converted
// to an attenuation.
void DSoundChannel::update_volume()
{
    std::lock_guard lock(lock_);
    if (buffer_)
        buffer_->set_volume(
            DSoundManager::volume_to_attenuation(manager_.group_volume(group) * volume_ * base_volume_));
}

void DSoundChannel::set_base_volume(double v)
{
    base_volume_ = v;
    update_volume();
}

void DSoundChannel::set_volume(double v)
{
    volume_ = v;
    update_volume();
}

void DSoundChannel::set_base_pan(int32_t pan)
{
    base_pan_ = pan;
    std::lock_guard lock(lock_);
    // The two pans add up before the clamp, so either setter gives the same result whatever the
    // order of calls.
    if (buffer_)
        buffer_->set_pan(std::clamp(base_pan_ + pan_, dsound::PAN_LEFT, dsound::PAN_RIGHT));
}

void DSoundChannel::set_pan(int32_t pan)
{
    pan_ = pan;
    std::lock_guard lock(lock_);
    if (buffer_)
        buffer_->set_pan(std::clamp(base_pan_ + pan_, dsound::PAN_LEFT, dsound::PAN_RIGHT));
}

void DSoundChannel::fade_out(bool stop_at_end, double step, bool auto_release)
{
    {
        std::lock_guard lock(lock_);
        // The caller passes a positive step; the sign alone tells fade_tick the direction. The
        // fade starts from the current volume.
        fade_step_ = -step;
        stop_at_fade_end_ = stop_at_end;
        auto_release_ = auto_release;
    }
    manager_.wake_updates(); // the fade's steps begin now
}

void DSoundChannel::fade_in(double step)
{
    {
        std::lock_guard lock(lock_);
        volume_ = 0;
        fade_step_ = step;
    }
    update_volume();
    manager_.wake_updates();
}

void DSoundChannel::set_position(double) {}

float DSoundChannel::length() const
{
    std::lock_guard lock(lock_);
    if (!buffer_ || format_.avg_bytes_per_sec == 0)
        return 0;
    // For example, 176400 bytes at 88200 bytes per second last 2 seconds.
    return float(double(size_) / format_.avg_bytes_per_sec);
}

void DSoundChannel::adjust_pitch(double semitones)
{
    std::lock_guard lock(lock_);
    // The factor is the twelfth root of two, one semitone. It applies to the base rate, so calls
    // do not add up: 12 semitones take 22050 Hz to about 44100 Hz.
    double hz = base_frequency_ * std::pow(1.0594630943592953, semitones);
    hz = std::clamp(hz, 100.0, 100000.0);
    if (buffer_)
        buffer_->set_frequency(uint32_t(hz));
    manager_.wake_updates(); // a stream's buffered time changes with its rate
}

bool DSoundChannel::play(bool, bool) { return false; }

void DSoundChannel::stop()
{
    std::lock_guard lock(lock_);
    if (buffer_) {
        buffer_->stop();
        buffer_->set_current_position(0);
    }
    // An explicit stop cancels auto-release, so is_released does not give up a channel that its
    // owner may play again.
    auto_release_ = false;
}

bool DSoundChannel::is_playing() const
{
    std::lock_guard lock(lock_);
    if (!played_ || !buffer_)
        return false;
    return (buffer_->status() & dsound::STATUS_PLAYING) != 0;
}

// Asking is what triggers auto-release: a channel that has played and no longer plays is released
// during this call.
bool DSoundChannel::is_released()
{
    std::lock_guard lock(lock_);
    if (!released_ && auto_release_ && played_ && !is_playing())
        release();
    return released_;
}

void DSoundChannel::fade_tick()
{
    bool stop_now = false;
    {
        std::lock_guard lock(lock_);
        if (fade_step_ == 0)
            return;
        // One step is added per call, not per elapsed time, so a fade's speed depends on how often
        // updates come. It ends on passing the limit, not on reaching it: from 1.0 with step
        // -0.25, the fourth call gives 0 and the fifth ends the fade.
        volume_ += fade_step_;
        if (volume_ > base_volume_) {
            volume_ = base_volume_;
            fade_step_ = 0;
        } else if (volume_ < 0) {
            volume_ = 0;
            fade_step_ = 0;
            stop_now = stop_at_fade_end_;
        }
    }
    update_volume();
    if (stop_now) {
        // stop clears auto-release; a fade-out that asked for it keeps it
        std::lock_guard lock(lock_);
        const bool keep = auto_release_;
        stop();
        auto_release_ = keep;
    }
}

void DSoundChannel::update() { fade_tick(); }

uint32_t DSoundChannel::update_due_ms() const
{
    std::lock_guard lock(lock_);
    return fade_step_ != 0 ? fade_tick_ms : no_update_due;
}

// Unlike stop, this leaves the play cursor where it is, so playback can go on from there.
void DSoundChannel::pause()
{
    std::lock_guard lock(lock_);
    if (buffer_)
        buffer_->stop();
}

bool DSoundChannel::resume() { return false; }

} // namespace Sexy
