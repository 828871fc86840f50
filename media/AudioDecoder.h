#pragma once
// A decoder of one sound file: its samples as a PCM wave format and raw PCM bytes from any position.
// Failures answer false or fewer bytes; nothing here throws.
#include <cstdint>
#include <memory>
#include <string>

#include "dsound/DSound.h"

namespace Sexy {

using PcmWaveFormat = dsound::WaveFormat;

class AudioDecoder {
public:
    AudioDecoder() = default;
    virtual ~AudioDecoder() = default;

    virtual std::unique_ptr<AudioDecoder> clone() const = 0; // an independent decoder on its own file
    virtual bool rewind() = 0;
    virtual bool open(const std::string& path) = 0;
    virtual bool seek(uint32_t byte_offset) = 0; // into the PCM data
    virtual uint32_t data_size() const = 0;      // PCM bytes
    virtual uint32_t read(void* buffer, uint32_t bytes) = 0;

    const PcmWaveFormat& format() const { return format_; }
    uint8_t silence_byte() const { return format_.bits_per_sample == 8 ? 128 : 0; }

protected:
    AudioDecoder(const AudioDecoder&) = default;
    AudioDecoder& operator=(const AudioDecoder&) = default;

    PcmWaveFormat format_;
};

} // namespace Sexy
