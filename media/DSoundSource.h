#pragma once
// A loaded sound of the sound table: decoded whole into one buffer that every channel duplicates,
// or streamed by each channel from a copy of its decoder.
#include <memory>
#include <string>

#include "dsound/DSound.h"
#include "media/AudioDecoder.h"

namespace Sexy {

class DSoundManager;
class DSoundChannel;

class DSoundSource {
public:
    explicit DSoundSource(std::string name) : name_(std::move(name)) {}
    virtual ~DSoundSource() = default;

    // A new channel of this sound (shared); null when the manager has no DirectSound.
    virtual std::shared_ptr<DSoundChannel> create_channel() = 0;
    virtual uint32_t memory_size() const = 0;
    virtual uint32_t data_size() const = 0;
    virtual double length() const = 0;

    const std::string& name() const { return name_; }

private:
    std::string name_;
};

class DSoundSourceInstance : public DSoundSource {
public:
    DSoundSourceInstance(std::string name, DSoundManager& manager);
    bool load(AudioDecoder& decoder); // false when the buffer cannot be created or filled

    std::shared_ptr<DSoundChannel> create_channel() override;
    uint32_t memory_size() const override { return size_; }
    uint32_t data_size() const override { return size_; }
    double length() const override;

private:
    std::shared_ptr<dsound::Buffer> buffer_;
    DSoundManager& manager_;
    uint32_t size_ = 0;
};

class DSoundSourceStream : public DSoundSource {
public:
    DSoundSourceStream(std::string name, DSoundManager& manager, std::shared_ptr<AudioDecoder> decoder);

    std::shared_ptr<DSoundChannel> create_channel() override;
    uint32_t memory_size() const override { return 44; }
    uint32_t data_size() const override { return decoder_->data_size(); }
    double length() const override;

private:
    std::shared_ptr<AudioDecoder> decoder_;
    DSoundManager& manager_;
};

} // namespace Sexy
