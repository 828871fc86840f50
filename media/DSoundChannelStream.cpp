/*
 * Streams decoded sound through a ring buffer that the play cursor circles. play fills the first
 * quarter and starts the buffer, then each update refills behind the cursor from write_pos_. When
 * the data ends, decode_into writes silence and records where it lies, and update stops the
 * channel once the cursor enters it. Where both locks are held, lock_ is taken before
 * decoder_lock_.
 */
#include "media/DSoundChannelStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "media/DSoundManager.h"

namespace Sexy {

DSoundChannelStream::DSoundChannelStream(DSoundManager& manager, const AudioDecoder& source)
    : DSoundChannel(manager, nullptr, source.format(), source.data_size())
{
    decoder_ = source.clone();
    total_size_ = decoder_->data_size();
    // A sound shorter than one second gets a ring of its own size. A ring of 0 bytes gets no
    // buffer, and play then returns false.
    ring_size_ = std::min(total_size_, format_.avg_bytes_per_sec);
    ring_size_ = whole_frames(ring_size_);
    if (manager.device() && ring_size_ > 0)
        buffer_ = manager.device()->create_buffer(format_, ring_size_);
    if (buffer_)
        update_volume();
}

void DSoundChannelStream::release()
{
    // The buffer goes first, so a later fill returns at once; decode_into checks the decoder under
    // the same lock that guards its reset.
    DSoundChannel::release();
    std::lock_guard lock(decoder_lock_);
    decoder_.reset();
}

bool DSoundChannelStream::play(bool looping, bool auto_release)
{
    std::lock_guard lock(lock_);
    // stop comes before the fields are set because it clears auto_release_. It also puts the play
    // cursor at 0, which write_pos_ must match.
    stop();
    end_reached_ = false;
    write_pos_ = 0;
    looping_ = looping;
    auto_release_ = auto_release;
    played_ = true;
    fill(whole_frames(ring_size_ / 4));
    return resume();
}

bool DSoundChannelStream::resume()
{
    std::lock_guard lock(lock_);
    if (!played_)
        return play(false, false);
    if (!buffer_)
        return false;
    // A sound longer than the ring needs the buffer to wrap even when it plays once. One that fits
    // whole and does not loop ends with the buffer.
    const bool loop = looping_ || total_size_ > ring_size_;
    if (!buffer_->play(loop ? uint32_t(dsound::PLAY_LOOPING) : 0u))
        return false;
    update_volume();
    manager_.wake_updates(); // the refills begin now
    return true;
}

uint32_t DSoundChannelStream::whole_frames(uint32_t bytes) const
{
    return format_.block_align ? bytes - bytes % format_.block_align : bytes;
}

void DSoundChannelStream::fill(uint32_t bytes)
{
    if (!buffer_ || bytes == 0)
        return;
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    // A range past the ring's end comes back in two parts. With a ring of 1000, position 900 and
    // 250 bytes, they are 100 and 150, and write_pos_ ends at 150. It advances between the parts
    // because decode_into uses it to place the end.
    if (!buffer_->lock(write_pos_, bytes, &p1, &n1, &p2, &n2))
        return;
    decode_into(static_cast<uint8_t*>(p1), n1);
    write_pos_ = (write_pos_ + n1) % ring_size_;
    if (p2 && n2) {
        decode_into(static_cast<uint8_t*>(p2), n2);
        write_pos_ = (write_pos_ + n2) % ring_size_;
    }
    buffer_->unlock();
}

void DSoundChannelStream::decode_into(uint8_t* part, uint32_t bytes)
{
    std::lock_guard lock(decoder_lock_);
    uint32_t done = 0;
    bool rewound = false;
    while (decoder_ && done < bytes) {
        const uint32_t n = decoder_->read(part + done, bytes - done);
        done += n;
        if (done >= bytes)
            break;
        if (n > 0) {
            rewound = false;
            continue;
        }
        // Only a real end gets here (parts are whole frames); a frame cut off by the end of the
        // data is dropped, so that what follows it stays on frame boundaries.
        done = whole_frames(done);
        // A decoder that gives nothing right after a rewind would spin: treat it as the end.
        if (looping_ && !rewound && decoder_->rewind()) {
            rewound = true;
            continue;
        }
        break;
    }
    if (done < bytes) {
        if (!end_reached_) {
            end_reached_ = true;
            // end_end_ is not wrapped. If data ends 40 bytes into a 100-byte part at 900 in a ring
            // of 1000, silence runs from 940 to 1000, and 150 more bytes take it to 1150.
            end_start_ = end_end_ = (write_pos_ + done) % ring_size_;
        }
        // The rest is overwritten because the ring still holds older sound. Unsigned 8-bit samples
        // are silent at 128, not 0.
        std::memset(part + done,
                    decoder_                       ? decoder_->silence_byte()
                    : format_.bits_per_sample == 8 ? 128
                                                   : 0,
                    bytes - done);
        end_end_ += bytes - done;
    }
}

void DSoundChannelStream::update()
{
    fade_tick();
    std::lock_guard lock(lock_);
    if (!is_playing())
        return;
    uint32_t play = 0;
    buffer_->get_current_position(&play, nullptr);
    if (end_reached_) {
        // The second test covers silence that wraps: with the range 940 to 1150 in a ring of 1000,
        // cursor 100 counts as 1100 and is inside.
        const bool inside = (play >= end_start_ && play < end_end_) ||
                            (play + ring_size_ >= end_start_ && play + ring_size_ < end_end_);
        if (inside) {
            stop();
            return;
        }
    }
    // The free space runs from the write position round to the play cursor: play 100 and write 600
    // in a ring of 1000 give 500, capped at 250. Equal cursors give 0.
    uint32_t bytes = (play + ring_size_ - write_pos_) % ring_size_;
    fill(whole_frames(std::min(bytes, ring_size_ / 4)));
}

// Uses the buffer's current rate, so pitch changes count. The product is 64-bit because frames
// times 1000 can overflow 32 bits. The buffer must exist.
uint32_t DSoundChannelStream::play_ms(uint32_t bytes) const
{
    const uint32_t rate = buffer_->frequency();
    if (format_.block_align == 0 || rate == 0)
        return 0;
    return uint32_t(uint64_t(bytes / format_.block_align) * 1000 / rate);
}

uint32_t DSoundChannelStream::update_due_ms() const
{
    const uint32_t due = DSoundChannel::update_due_ms();
    std::lock_guard lock(lock_);
    if (!is_playing() || ring_size_ == 0)
        return due;
    uint32_t play = 0;
    buffer_->get_current_position(&play, nullptr);
    // The cursors meet only when the ring is full: the refill leaves no gap before the play cursor.
    const uint32_t ahead = ring_size_ - (play + ring_size_ - write_pos_) % ring_size_;
    // With play 100 and write 600 in a ring of 1000, 500 bytes are ahead, so the wait is min(250,
    // 125) = 125 bytes.
    uint32_t bytes = std::min(ahead / 2, ring_size_ / 8);
    if (end_reached_)
        bytes = std::min(bytes, (end_start_ + ring_size_ - play) % ring_size_);
    // At least 1 ms is added to the choice so that the caller never gets 0, while a fade's shorter
    // step still wins.
    return std::min(due, std::max(play_ms(bytes), 1u));
}

void DSoundChannelStream::set_position(double seconds)
{
    std::lock_guard lock(lock_);
    if (!is_playing())
        return;
    stop();
    {
        // This lock must end before play below, which takes it again in decode_into; a std::mutex
        // cannot be locked twice by one thread.
        std::lock_guard dlock(decoder_lock_);
        if (!decoder_)
            return;
        double bytes = std::max(0.0, seconds * format_.avg_bytes_per_sec);
        // A looping sound wraps the position: 12.5 seconds into a 10-second sound becomes 2.5.
        if (looping_ && total_size_ > 0)
            bytes = std::fmod(bytes, double(total_size_));
        // Converting a double beyond the uint32_t range is undefined, so it is capped first.
        // Rounding down to a frame then keeps the samples aligned.
        uint32_t at = uint32_t(std::min(bytes, double(UINT32_MAX)));
        if (format_.block_align)
            at -= at % format_.block_align;
        decoder_->seek(at);
    }
    play(looping_, false); // play does not rewind: the decoder goes on from the seek
}

} // namespace Sexy
