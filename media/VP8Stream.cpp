#include "media/VP8Stream.h"

#include <cmath>
#include <cstring>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>

#include "media/AudioDecoderWav.h"
#include "media/ImageLock.h"
#include "media/YuvConvert.h"
#include "paklib/PakApi.h"
#include "paklib/PakIFStream.h"
#include "sexy/ImageLib.h"
#include "sexy/MemoryImage.h"
#include "tovak/Exception.h"
#include "tovak/FilePlacement.h"
#include "tovak/LogChannel.h"
#include "tovak/io/OFStream.h"
#include "win32/AtomicFile.h"
#include "win32/FileSystem.h"

namespace Sexy {
namespace {

uint32_t u32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
vpx_codec_ctx_t* ctx(void* p) { return static_cast<vpx_codec_ctx_t*>(p); }

// No video shows ten thousand frames a second.
constexpr float shortest_frame_time = 1e-4f;

// No ".." component: a sidecar goes beside its video inside the data folders only.
bool safe_to_write(const std::string& path)
{
    size_t start = 0;
    for (;;) {
        const size_t end = path.find_first_of("/\\", start);
        const std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..")
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

} // namespace

VP8Stream::VP8Stream(const std::string& path, bool threaded) : threaded_(threaded) { open(path); }

VP8Stream::~VP8Stream()
{
    close();
    delete ctx(codec_);
}

void VP8Stream::close()
{
    if (file_)
        paklib::pak_fclose(file_);
    file_ = nullptr;
    if (decoder_ready_)
        vpx_codec_destroy(ctx(codec_));
    decoder_ready_ = false;
}

bool VP8Stream::read_header()
{
    if (paklib::pak_fread(file_header_, 1, 32, file_) != 32 || std::memcmp(file_header_, "DKIF", 4) != 0) {
        error_ = path_ + " is not an IVF file.";
        return false;
    }
    if (u16(file_header_ + 4) != 0) {
        error_ = "Error: Unrecognized IVF version! This file may not decode properly.";
        return false;
    }
    return true;
}

// A damaged header can claim a picture of 65535 by 65535 pixels: sizes are bounded by the bytes
// of the file, as the image readers bound theirs, before any picture is made.
bool VP8Stream::size_fits_data()
{
    const int32_t w = u16(file_header_ + 12), h = u16(file_header_ + 14);
    if (ImageLib::DataCanHold(w, h, size_t(file_size_)))
        return true;
    error_ = path_ + " claims a picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels that its " +
             std::to_string(file_size_) + " bytes cannot hold.";
    return false;
}

bool VP8Stream::read_frame_header() { return paklib::pak_fread(frame_header_, 1, 12, file_) == 12; }

void VP8Stream::scan_frames()
{
    width_ = u16(file_header_ + 12);
    height_ = u16(file_header_ + 14);
    data_offset_ = paklib::pak_ftell(file_);
    int32_t n = 0;
    uint32_t last_stamp = 0;
    key_frames_.clear();
    while (error_.empty() && read_frame_header()) {
        const uint32_t size = u32(frame_header_);
        const int64_t at = paklib::pak_ftell(file_);
        if (size == 0 || at + int64_t(size) > file_size_) {
            // A frame that runs past the end of the file ends the video there.
            break;
        }
        const int first = paklib::pak_fgetc(file_);
        if (first < 0)
            break;
        if ((first & 1) == 0)
            key_frames_[n] = int32_t(at - 12);
        if (first & 16)
            ++n;
        if (paklib::pak_fseek(file_, int32_t(at + size), 0) != 0)
            break;
        last_stamp = u32(frame_header_ + 4);
    }
    paklib::pak_fseek(file_, data_offset_, 0);
    frames_ = n;
    const uint32_t rate = u32(file_header_ + 16), scale = u32(file_header_ + 20);
    if (n > 1) {
        if (scale == 1 && rate == 1000)
            frame_time_ = float(last_stamp / 1000.0) / float(n - 1);
        else if (rate / 2 != 0)
            frame_time_ = float(scale) / float(rate / 2);
        else // a rate of 0 or 1 has no half: one frame per time unit
            frame_time_ = rate ? float(scale) / float(rate) : 1000.0f;
    } else {
        frame_time_ = 1000.0f;
    }
    length_ = float(n) * frame_time_;
}

bool VP8Stream::read_index(const std::string& sidecar)
{
    // Every shown frame takes at least its frame header and one byte of data.
    const int64_t most_frames = (file_size_ - 32) / 13;
    int32_t zero = 0, w = 0, h = 0, n = 0, offset = 0, k = 0;
    std::map<int32_t, int32_t> key_frames;
    float frame_time = 0, length = 0;
    try {
        tovak::popcap::PakIFStream in(sidecar); // reads the stream header
        in.read_i32_le(zero);
        in.read_i32_le(w);
        in.read_i32_le(h);
        in.read_i32_le(n);
        in.read_i32_le(offset);
        in.read_i32_le(k);
        // A sidecar of another video, or one that claims more than this file holds, is not used.
        if (w != u16(file_header_ + 12) || h != u16(file_header_ + 14) || n < 0 || n > most_frames || offset < 32 ||
            offset > file_size_ || k < 0 || k > n + 1)
            return false;
        int32_t last_frame = -1, last_at = -1;
        for (int32_t i = 0; i < k; ++i) {
            int32_t frame = 0, at = 0;
            in.read_i32_le(frame);
            in.read_i32_le(at);
            // Key frames come in order, at frame headers inside the frames: an offset elsewhere
            // would send the decoder anywhere.
            if (frame <= last_frame || frame > n || at <= last_at || at < offset || int64_t(at) + 13 > file_size_)
                return false;
            key_frames.emplace_hint(key_frames.end(), frame, at);
            last_frame = frame;
            last_at = at;
        }
        in.read_f32_le(frame_time);
        in.read_f32_le(length);
    } catch (const tovak::Exception&) {
        return false; // cut or damaged: built again from the video
    }
    // A player counts the frame it shows as the time over the frame time, in an int: the length is no
    // more than the time of the frames the sidecar claims (a frame of slack for rounding), which are
    // bounded by the file's bytes, and a frame lasts at least what a video's frame can.
    if (!std::isfinite(frame_time) || frame_time < shortest_frame_time || !std::isfinite(length) || length < 0 ||
        double(length) > (double(n) + 1) * double(frame_time))
        return false;
    key_frames_ = std::move(key_frames);
    frame_time_ = frame_time;
    length_ = length;
    width_ = w;
    height_ = h;
    frames_ = n;
    data_offset_ = offset;
    return true;
}

void VP8Stream::write_index(const std::string& sidecar)
{
    if (!safe_to_write(sidecar))
        return;
    // A cache beside the video, made again when it is missing: it goes in through a temporary file of
    // its own, so a failed write keeps the index there was and two copies of the program never share
    // the temporary file.
    const auto write = [&](const std::string& temp) {
        tovak::io::OFStream out(temp, 18, 13);
        out.write_i32_le(0);
        out.write_i32_le(width_);
        out.write_i32_le(height_);
        out.write_i32_le(frames_);
        out.write_i32_le(data_offset_);
        out.write_i32_le(int32_t(key_frames_.size()));
        for (const auto& [frame, at] : key_frames_) {
            out.write_i32_le(frame);
            out.write_i32_le(at);
        }
        out.write_f32_le(frame_time_);
        out.write_f32_le(length_);
        out.close();
        return out.good();
    };
    win32::AtomicWriteOptions options;
    options.sync = false;
    try {
        win32::write_file_atomically(sidecar, write, options);
    } catch (const tovak::Exception& e) {
        // The video plays from the frames just scanned; its next opening scans them again.
        if (auto s = tovak::logs::warning().stream())
            s << "the seek index of " << path_ << " was not written: " << e.what() << std::endl;
    }
}

bool VP8Stream::open(const std::string& path)
{
    error_.clear();
    close();
    path_ = path;
    current_ = -1;
    frames_ = width_ = height_ = 0;
    length_ = frame_time_ = 0;
    key_frames_.clear();
    file_ = paklib::pak_fopen(path, "rb");
    if (!file_) {
        error_ = path + " is not an IVF file.";
    } else {
        paklib::pak_fseek(file_, 0, 2);
        file_size_ = paklib::pak_ftell(file_);
        paklib::pak_fseek(file_, 0, 0);
        if (read_header() && size_fits_data()) {
            const std::string sidecar = sidecar_path(path);
            bool indexed = false;
            win32::FileAttributes loose;
            const bool on_disk = win32::get_attributes(win32::native_path(sidecar), loose) && !loose.folder;
            if (paklib::pak_is_packed(sidecar) ||
                (on_disk && !is_outdated(win32::native_path(sidecar), win32::native_path(path))))
                indexed = read_index(sidecar);
            if (indexed) {
                paklib::pak_fseek(file_, data_offset_, 0);
            } else {
                scan_frames();
                if (!paklib::pak_is_packed(path))
                    write_index(sidecar);
            }
        }
    }
    if (!codec_)
        codec_ = new vpx_codec_ctx_t{};
    vpx_codec_dec_cfg_t cfg{};
    cfg.threads = threaded_ ? 2 : 1;
    if (vpx_codec_dec_init(ctx(codec_), vpx_codec_vp8_dx(), &cfg, 0) != VPX_CODEC_OK)
        throw tovak::Exception("Failed to initialize decoder");
    decoder_ready_ = true;
    init_yuv_tables();
    return error_.empty();
}

// A key frame sets the size of every picture up to the next one, and the decoder makes its buffers
// for that size before it reads any picture data: a few damaged bytes claiming 16383 by 16383 pixels
// would cost a gigabyte and seconds a frame. A key frame whose own header (its frame tag, the start
// code and two 14-bit sides, each under 2 bits of scale) is cut or names another size than the
// video's, which is bounded by the file's bytes, is refused before it is decoded.
bool VP8Stream::key_frame_fits(uint32_t size)
{
    if (size == 0 || (frame_[0] & 1) != 0)
        return true; // an inter frame keeps the size of the key frame before it
    if (size < 10 || frame_[3] != 0x9D || frame_[4] != 0x01 || frame_[5] != 0x2A) {
        error_ = path_ + ": a key frame without its header";
        return false;
    }
    const int32_t w = u16(&frame_[6]) & 0x3FFF, h = u16(&frame_[8]) & 0x3FFF;
    if (w == width_ && h == height_)
        return true;
    error_ = path_ + ": a key frame of " + std::to_string(w) + " x " + std::to_string(h) + " pixels in a video of " +
             std::to_string(width_) + " x " + std::to_string(height_);
    return false;
}

void VP8Stream::decode_frame()
{
    const uint32_t size = u32(frame_header_);
    const int64_t at = paklib::pak_ftell(file_);
    if (at < 0 || at + int64_t(size) > file_size_) {
        error_ = "frame past the end of the file: " + std::to_string(size);
        return;
    }
    if (size > frame_.size())
        frame_.resize(size);
    if (paklib::pak_fread(frame_.data(), 1, size, file_) != size) {
        error_ = "frame past the end of the file: " + std::to_string(size);
        return;
    }
    if (!key_frame_fits(size))
        return;
    vpx_codec_decode(ctx(codec_), frame_.data(), size, nullptr, 1);
}

bool VP8Stream::decode_next_shown_frame()
{
    while (error_.empty() && file_ && read_frame_header()) {
        decode_frame();
        if (!error_.empty())
            return false;
        if (u32(frame_header_) > 0 && (frame_[0] & 16))
            return true;
    }
    return false;
}

void VP8Stream::seek(int32_t target, const std::atomic<bool>* cancel)
{
    if (!error_.empty() || !file_)
        return;
    if (target != current_ + 1) {
        auto it = key_frames_.upper_bound(target);
        if (it != key_frames_.begin()) {
            --it;
            if (current_ > target || it->first > current_) {
                current_ = it->first - 1;
                paklib::pak_fseek(file_, it->second, 0);
            }
        }
    }
    // The file may end before the frame its index promised: the last frame read stays current.
    while (current_ < target && error_.empty()) {
        if (!decode_next_shown_frame())
            break;
        ++current_;
        if (cancel && cancel->load())
            break;
    }
}

int32_t VP8Stream::key_frame_before(int32_t frame) const
{
    auto it = key_frames_.upper_bound(frame);
    if (it == key_frames_.begin())
        return 0;
    return std::prev(it)->first;
}

bool VP8Stream::decode_to_buffer(uint32_t* bits, int32_t pitch)
{
    if (!error_.empty() || !decoder_ready_)
        return false;
    vpx_codec_iter_t iter = nullptr;
    vpx_image_t* img = vpx_codec_get_frame(ctx(codec_), &iter);
    if (!img)
        return false;
    // A picture that does not match the header would be written past the image.
    if (int32_t(img->d_w) != width_ || int32_t(img->d_h) != height_)
        return false;
    YuvPicture picture;
    for (int i = 0; i < 3; ++i) {
        picture.planes[i] = img->planes[i];
        picture.strides[i] = img->stride[i];
    }
    picture.width = width_;
    picture.height = height_;
    auto* out = reinterpret_cast<uint8_t*>(bits);
    if (alpha_)
        convert_luma_to_alpha(picture, out, pitch);
    else
        convert_yuv(picture, out, pitch);
    return true;
}

bool VP8Stream::decode_to_image(MemoryImage& image)
{
    Image::Lock lock(image, Rect(0, 0, width_, height_), LOCK_WRITE);
    return lock.locked() && decode_to_buffer(static_cast<uint32_t*>(lock.bits), lock.pitch);
}

} // namespace Sexy
