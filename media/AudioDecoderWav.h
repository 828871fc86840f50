#pragma once
// RIFF WAVE files of PCM samples, read through the pak layer.
#include "media/AudioDecoder.h"

namespace paklib {
struct PakFile;
}

namespace Sexy {

class AudioDecoderWav : public AudioDecoder {
public:
    AudioDecoderWav() = default;
    ~AudioDecoderWav() override;

    std::unique_ptr<AudioDecoder> clone() const override; // reopens the path at the data offset
    bool rewind() override;
    bool open(const std::string& path) override; // true when a data chunk was found
    bool seek(uint32_t byte_offset) override;
    uint32_t data_size() const override { return data_size_; }
    uint32_t read(void* buffer, uint32_t bytes) override;

    uint32_t data_offset() const { return data_offset_; }
    const std::string& path() const { return path_; }

private:
    void close();

    paklib::PakFile* file_ = nullptr;
    uint32_t data_offset_ = 0;
    uint32_t data_size_ = 0;
    std::string path_;
};

// Whether target is older than source by last-write time, both looked up on disk; false when
// either is missing.
bool is_outdated(const std::string& target, const std::string& source);

} // namespace Sexy
