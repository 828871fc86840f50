/*
 * Decodes Ogg Vorbis to 16-bit PCM, with vorbisfile reading a pak file through callbacks. Once
 * open_handle succeeds, the decoder state owns that file. open then fills the format and records
 * the starting sample, from which rewind and seek count.
 */
#include "media/AudioDecoderOgg.h"

#include <vorbis/vorbisfile.h>

#include "paklib/PakApi.h"

namespace Sexy {
namespace {

size_t cb_read(void* ptr, size_t size, size_t count, void* f)
{
    return paklib::pak_fread(ptr, size, count, static_cast<paklib::PakFile*>(f));
}

int cb_seek(void* f, ogg_int64_t offset, int origin)
{
    if (!f)
        return -1;
    return paklib::pak_fseek(static_cast<paklib::PakFile*>(f), static_cast<int32_t>(offset), origin);
}

int cb_close(void* f) { return paklib::pak_fclose(static_cast<paklib::PakFile*>(f)); }

long cb_tell(void* f) { return paklib::pak_ftell(static_cast<paklib::PakFile*>(f)); }

const ov_callbacks callbacks = {cb_read, cb_seek, cb_close, cb_tell};

OggVorbis_File* vf(void* p) { return static_cast<OggVorbis_File*>(p); }

} // namespace

AudioDecoderOgg::~AudioDecoderOgg() { close(); }

void AudioDecoderOgg::close()
{
    if (vorbis_) {
        // ov_clear closes the pak file through cb_close and frees what the decoder holds, but not
        // the structure itself, which open_handle allocated.
        ov_clear(vf(vorbis_));
        delete vf(vorbis_);
    }
    vorbis_ = nullptr;
}

bool AudioDecoderOgg::open_handle()
{
    close();
    paklib::PakFile* file = paklib::pak_fopen(path_, "rb");
    if (!file)
        return false;
    auto* handle = new OggVorbis_File;
    if (ov_open_callbacks(file, handle, nullptr, 0, callbacks) < 0) {
        // vorbisfile leaves the file to us when it refuses it.
        paklib::pak_fclose(file);
        delete handle;
        return false;
    }
    vorbis_ = handle;
    return true;
}

std::unique_ptr<AudioDecoder> AudioDecoderOgg::clone() const
{
    auto copy = std::make_unique<AudioDecoderOgg>();
    copy->format_ = format_;
    copy->start_ = start_;
    copy->total_size_ = total_size_;
    copy->path_ = path_;
    // If the file cannot be opened again, the copy still reports the format and size, but its read
    // gives 0 and its seek and rewind give false.
    if (copy->open_handle())
        ov_pcm_seek(vf(copy->vorbis_), start_);
    return copy;
}

bool AudioDecoderOgg::open(const std::string& path)
{
    start_ = 0;
    total_size_ = 0;
    path_ = path;
    if (!open_handle())
        return false;
    const vorbis_info* info = ov_info(vf(vorbis_), -1);
    if (!info || info->channels <= 0 || info->channels > 255 || info->rate <= 0) {
        close();
        return false;
    }
    format_.format_tag = 1;
    format_.channels = uint16_t(info->channels);
    format_.samples_per_sec = uint32_t(info->rate);
    format_.bits_per_sample = 16;
    format_.block_align = uint16_t(2 * info->channels);
    format_.avg_bytes_per_sec = format_.block_align * format_.samples_per_sec;
    format_.extra_size = 0;
    const int64_t samples = ov_pcm_total(vf(vorbis_), -1);
    const int64_t bytes = samples > 0 ? samples * format_.block_align : 0;
    // An unknown length, which ov_pcm_total reports as a negative number, and a size of INT32_MAX
    // or more both become 0, and open then answers false with the handle still open.
    total_size_ = bytes > 0 && bytes < INT32_MAX ? uint32_t(bytes) : 0;
    start_ = ov_pcm_tell(vf(vorbis_));
    return total_size_ > 0;
}

bool AudioDecoderOgg::rewind() { return vorbis_ && ov_pcm_seek(vf(vorbis_), start_) == 0; }

bool AudioDecoderOgg::seek(uint32_t offset)
{
    if (!vorbis_ || format_.block_align == 0)
        return false;
    // The division drops to a whole frame: in 16-bit stereo a frame is 4 bytes, so offset 10 goes
    // to sample 2 and reading resumes at byte 8. The test above also keeps a zero block_align from
    // dividing.
    return ov_pcm_seek(vf(vorbis_), offset / format_.block_align + start_) == 0;
}

uint32_t AudioDecoderOgg::read(void* buffer, uint32_t bytes)
{
    if (!vorbis_)
        return 0;
    auto* out = static_cast<char*>(buffer);
    uint32_t done = 0;
    int section = 0;
    while (done < bytes) {
        // ov_read may return less than asked, so the loop goes on until the buffer is full. Zero
        // is the end and a negative value an error; both stop it with the bytes so far. The
        // arguments 0, 2, 1 ask for little-endian, two-byte, signed samples, which must agree with
        // format_.
        const long n = ov_read(vf(vorbis_), out + done, int(bytes - done), 0, 2, 1, &section);
        if (n <= 0)
            break;
        done += uint32_t(n);
    }
    return done;
}

} // namespace Sexy
