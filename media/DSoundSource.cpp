/*
 * Turns decoded sounds into channels in two ways. An instance source must first be loaded: it
 * copies the samples into one buffer, which create_channel then duplicates for each channel. A
 * stream source keeps its decoder and passes it to each new channel.
 */
#include "media/DSoundSource.h"

#include "media/DSoundChannelStream.h"
#include "media/DSoundInstance.h"
#include "media/DSoundManager.h"

namespace Sexy {

DSoundSourceInstance::DSoundSourceInstance(std::string name, DSoundManager& manager)
    : DSoundSource(std::move(name)), manager_(manager)
{}

bool DSoundSourceInstance::load(AudioDecoder& decoder)
{
    if (!manager_.device())
        return false;
    const auto& f = decoder.format();
    dsound::WaveFormat format;
    format.format_tag = 1;
    format.channels = f.channels;
    format.samples_per_sec = f.samples_per_sec;
    format.bits_per_sample = f.bits_per_sample;
    // 16-bit stereo gives 2 * 16 / 8 = 4 bytes a frame, and at 44100 Hz 176400 bytes a second.
    format.block_align = uint16_t(f.channels * f.bits_per_sample / 8);
    format.avg_bytes_per_sec = format.block_align * f.samples_per_sec;
    const uint32_t size = decoder.data_size();
    buffer_ = manager_.device()->create_buffer(format, size);
    if (!buffer_)
        return false;
    void* p1 = nullptr;
    uint32_t n1 = 0;
    // The locked range starts at 0 and so cannot wrap round the buffer's end; no second part is
    // asked for.
    if (!buffer_->lock(0, size, &p1, &n1, nullptr, nullptr)) {
        buffer_.reset();
        return false;
    }
    decoder.read(p1, n1); // a short file leaves the rest silent
    buffer_->unlock();
    // Set only once the samples are in, so a source whose load failed reports a size of 0.
    size_ = size;
    return true;
}

std::shared_ptr<DSoundChannel> DSoundSourceInstance::create_channel()
{
    if (!buffer_ || !manager_.device())
        return nullptr;
    auto copy = manager_.device()->duplicate(*buffer_);
    return std::make_shared<DSoundInstance>(manager_, std::move(copy), buffer_->format(), size_);
}

double DSoundSourceInstance::length() const
{
    // No buffer or a zero byte rate gives length 0 instead of a division by zero.
    if (!buffer_ || buffer_->format().avg_bytes_per_sec == 0)
        return 0;
    return double(size_) / buffer_->format().avg_bytes_per_sec;
}

DSoundSourceStream::DSoundSourceStream(std::string name, DSoundManager& manager, std::shared_ptr<AudioDecoder> decoder)
    : DSoundSource(std::move(name)), decoder_(std::move(decoder)), manager_(manager)
{}

std::shared_ptr<DSoundChannel> DSoundSourceStream::create_channel()
{
    if (!manager_.device())
        return nullptr;
    return std::make_shared<DSoundChannelStream>(manager_, *decoder_);
}

double DSoundSourceStream::length() const
{
    const auto& f = decoder_->format();
    return f.avg_bytes_per_sec ? double(decoder_->data_size()) / f.avg_bytes_per_sec : 0;
}

} // namespace Sexy
