#include "media/AudioDecoderWav.h"

#include <algorithm>
#include <cstring>

#include "paklib/PakApi.h"
#include "win32/FileSystem.h"

namespace Sexy {
namespace {

bool read_u16(paklib::PakFile* f, uint16_t& v)
{
    uint8_t b[2];
    if (paklib::pak_fread(b, 1, 2, f) != 2)
        return false;
    v = uint16_t(b[0] | (b[1] << 8));
    return true;
}

bool read_u32(paklib::PakFile* f, uint32_t& v)
{
    uint8_t b[4];
    if (paklib::pak_fread(b, 1, 4, f) != 4)
        return false;
    v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

bool read_tag(paklib::PakFile* f, const char* tag)
{
    char b[4];
    return paklib::pak_fread(b, 1, 4, f) == 4 && std::memcmp(b, tag, 4) == 0;
}

} // namespace

bool is_outdated(const std::string& target, const std::string& source)
{
    win32::FileAttributes t, s;
    if (!win32::get_attributes(target, t) || !win32::get_attributes(source, s))
        return false;
    return t.write_time_ns < s.write_time_ns;
}

AudioDecoderWav::~AudioDecoderWav() { close(); }

void AudioDecoderWav::close()
{
    if (file_)
        paklib::pak_fclose(file_);
    file_ = nullptr;
}

std::unique_ptr<AudioDecoder> AudioDecoderWav::clone() const
{
    auto copy = std::make_unique<AudioDecoderWav>();
    copy->format_ = format_;
    copy->data_offset_ = data_offset_;
    copy->data_size_ = data_size_;
    copy->path_ = path_;
    copy->file_ = paklib::pak_fopen(path_, "rb");
    if (copy->file_)
        paklib::pak_fseek(copy->file_, int32_t(data_offset_), 0);
    return copy;
}

bool AudioDecoderWav::rewind() { return file_ && paklib::pak_fseek(file_, int32_t(data_offset_), 0) == 0; }

bool AudioDecoderWav::seek(uint32_t offset)
{
    // Counted wide: a sum that wrapped would land before the data, in the header.
    const int64_t at = int64_t(data_offset_) + offset;
    return file_ && at <= INT32_MAX && paklib::pak_fseek(file_, int32_t(at), 0) == 0;
}

uint32_t AudioDecoderWav::read(void* buffer, uint32_t bytes)
{
    if (!file_)
        return 0;
    const int64_t pos = paklib::pak_ftell(file_);
    const int64_t end = int64_t(data_offset_) + data_size_;
    if (pos < 0 || pos >= end)
        return 0;
    const int64_t left = end - pos;
    if (bytes > left)
        bytes = uint32_t(left);
    return uint32_t(paklib::pak_fread(buffer, 1, bytes, file_));
}

bool AudioDecoderWav::open(const std::string& path)
{
    close();
    data_offset_ = data_size_ = 0;
    path_ = path;
    file_ = paklib::pak_fopen(path, "rb");
    if (!file_)
        return false;
    uint32_t riff_size = 0;
    if (!read_tag(file_, "RIFF") || !read_u32(file_, riff_size) || !read_tag(file_, "WAVE")) {
        close();
        return false;
    }
    uint16_t channels = 1, bits = 16;
    uint32_t rate = 22050;
    for (;;) {
        const int first = paklib::pak_fgetc(file_);
        if (first < 0)
            break;
        if (first == 0)
            continue; // pad byte
        char id[4] = {char(first)};
        uint32_t size = 0;
        if (paklib::pak_fread(id + 1, 1, 3, file_) != 3 || !read_u32(file_, size))
            break;
        const int32_t after_size = paklib::pak_ftell(file_);
        if (std::memcmp(id, "fmt ", 4) == 0) {
            uint16_t tag = 0, align = 0;
            uint32_t avg = 0;
            if (!read_u16(file_, tag) || !read_u16(file_, channels) || !read_u32(file_, rate) ||
                !read_u32(file_, avg) || !read_u16(file_, align) || !read_u16(file_, bits) || tag != 1)
                break;
        } else if (std::memcmp(id, "dep ", 4) == 0) {
            uint16_t length = 0;
            if (!read_u16(file_, length))
                break;
            if (length > 255)
                length = 255;
            std::string source(length, '\0');
            // A name cut off by the end of the file names no source to compare with; the chunk
            // size still says where the next chunk starts.
            if (paklib::pak_fread(source.data(), 1, length, file_) == length && is_outdated(path_, source))
                break;
        } else if (std::memcmp(id, "data", 4) == 0) {
            // A frame must be a whole byte or more (channels * bits / 8, as 12 bits give), and the
            // bytes a second must fit the format: anything else would divide by zero later on.
            const uint32_t align = uint32_t(channels) * bits / 8;
            if (align == 0 || align > UINT16_MAX || rate == 0 || uint64_t(align) * rate > UINT32_MAX)
                break;
            // The samples are what the file holds: a size claimed past its end (4 294 967 295 from
            // a writer that never came back to fill it in) would reach reads and seeks.
            const int32_t end = paklib::pak_fseek(file_, 0, 2) == 0 ? paklib::pak_ftell(file_) : -1;
            if (end < after_size || paklib::pak_fseek(file_, after_size, 0) != 0)
                break;
            data_offset_ = uint32_t(after_size);
            data_size_ = std::min(size, uint32_t(end - after_size));
            format_.format_tag = 1;
            format_.channels = channels;
            format_.samples_per_sec = rate;
            format_.bits_per_sample = bits;
            format_.block_align = uint16_t(align);
            format_.avg_bytes_per_sec = align * rate;
            format_.extra_size = 0;
            return true;
        }
        // "xor " and every other chunk are skipped by their size.
        if (after_size < 0 || int64_t(after_size) + size > INT32_MAX ||
            paklib::pak_fseek(file_, int32_t(after_size + int64_t(size)), 0) != 0)
            break;
    }
    close();
    data_offset_ = data_size_ = 0;
    return false;
}

} // namespace Sexy
