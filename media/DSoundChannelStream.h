#pragma once
// A channel that streams its sound from its own decoder through a ring buffer of at most one second.
#include <memory>
#include <mutex>

#include "media/AudioDecoder.h"
#include "media/DSoundChannel.h"

namespace Sexy {

class DSoundChannelStream : public DSoundChannel {
public:
    // Clones the decoder; a channel whose buffer cannot be created stays silent.
    DSoundChannelStream(DSoundManager& manager, const AudioDecoder& source);

    void release() override;
    bool play(bool looping, bool auto_release) override;
    bool resume() override;
    void set_position(double seconds) override;
    void update() override;
    // While it plays: before half of what is buffered has been played, at most an eighth of the
    // ring apart (a refill adds at most a quarter), and by the time the end of its data plays.
    uint32_t update_due_ms() const override;

    uint32_t ring_size() const { return ring_size_; }

private:
    uint32_t whole_frames(uint32_t bytes) const; // rounded down to a whole sample frame
    uint32_t play_ms(uint32_t bytes) const;      // how long the bytes play at the buffer's rate
    void fill(uint32_t bytes);                   // whole frames at the write position
    void decode_into(uint8_t* part, uint32_t bytes);

    std::mutex decoder_lock_;
    std::unique_ptr<AudioDecoder> decoder_;
    bool looping_ = false;
    bool end_reached_ = false;
    uint32_t end_start_ = 0, end_end_ = 0;
    uint32_t total_size_ = 0;
    uint32_t ring_size_ = 0;
    uint32_t write_pos_ = 0;
};

} // namespace Sexy
