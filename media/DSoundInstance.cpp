/*
 * Starts, resumes and seeks a channel whose sound lies whole in its buffer; play records its
 * settings and leaves resume to start the buffer and wake the update thread.
 */
#include "media/DSoundInstance.h"

#include <cmath>

#include "media/DSoundManager.h"

namespace Sexy {

bool DSoundInstance::play(bool looping, bool auto_release)
{
    std::lock_guard lock(lock_);
    stop();
    looping_ = looping;
    auto_release_ = auto_release;
    played_ = true;
    // resume takes lock_ again, so the mutex must be recursive.
    return resume();
}

bool DSoundInstance::resume()
{
    std::lock_guard lock(lock_);
    if (!played_)
        return play(false, false);
    if (!buffer_)
        return false;
    const bool playing = buffer_->play(looping_ ? uint32_t(dsound::PLAY_LOOPING) : 0u);
    manager_.wake_updates(); // the null sink mixes it from the next pass on
    return playing;
}

void DSoundInstance::set_position(double seconds)
{
    std::lock_guard lock(lock_);
    if (!buffer_)
        return;
    // A looping position wraps: 7 s into a 3 s sound is 1 s. fmod keeps a minus sign, which the
    // clamp below turns into 0.
    if (looping_) {
        const double len = length();
        if (len > 0)
            seconds = std::fmod(seconds, len);
    }
    if (seconds < 0)
        seconds = 0;
    buffer_->set_current_position(uint32_t(seconds * format_.avg_bytes_per_sec));
}

} // namespace Sexy
