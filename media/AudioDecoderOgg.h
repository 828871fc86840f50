#pragma once
// Ogg Vorbis files decoded by vorbisfile through the pak layer, as 16-bit signed little-endian PCM.
#include "media/AudioDecoder.h"

namespace Sexy {

class AudioDecoderOgg : public AudioDecoder {
public:
    AudioDecoderOgg() = default;
    ~AudioDecoderOgg() override;

    std::unique_ptr<AudioDecoder> clone() const override; // opens the file again; empty handle on failure
    bool rewind() override;
    bool open(const std::string& path) override; // true when the file holds samples
    bool seek(uint32_t byte_offset) override;    // to the sample that holds the byte
    uint32_t data_size() const override { return total_size_; }
    uint32_t read(void* buffer, uint32_t bytes) override;

    bool has_handle() const { return vorbis_ != nullptr; }
    int64_t start_sample() const { return start_; }

private:
    void close();
    bool open_handle();

    void* vorbis_ = nullptr; // OggVorbis_File, owned
    int64_t start_ = 0;
    uint32_t total_size_ = 0;
    std::string path_;
};

} // namespace Sexy
