#pragma once
// A VP8 video in an IVF file read through the pak layer, with its seek index kept in a ".hdr"
// sidecar next to it, decoded by libvpx and converted to 32-bit pixels (bytes blue, green, red,
// alpha) by libyuv. Failures keep an error text and make every later decode report failure.
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace paklib {
struct PakFile;
}

namespace Sexy {

class VP8Stream {
public:
    explicit VP8Stream(const std::string& path, bool threaded = false);
    ~VP8Stream();
    VP8Stream(const VP8Stream&) = delete;
    VP8Stream& operator=(const VP8Stream&) = delete;

    bool open(const std::string& path);
    void close();
    float length() const { return length_; }
    float frame_time() const { return frame_time_; }
    int32_t frame_count() const { return frames_; }
    void seek(int32_t frame, const std::atomic<bool>* cancel = nullptr); // stops after a frame once cancel is set
    int32_t current_frame() const { return current_; }
    // Converts the current picture into width() x height() pixels; false on an error, without a
    // picture, or for a picture of another size than the header's.
    bool decode_to_buffer(uint32_t* bits, int32_t pitch_bytes);
    int32_t key_frame_before(int32_t frame) const;
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    const std::string& error() const { return error_; }
    const std::map<int32_t, int32_t>& key_frames() const { return key_frames_; }

    void set_alpha(bool alpha) { alpha_ = alpha; } // this stream feeds the alpha byte only

    static std::string sidecar_path(const std::string& video) { return video + ".hdr"; }

private:
    bool read_header();
    void scan_frames();
    bool read_index(const std::string& sidecar);
    void write_index(const std::string& sidecar);
    bool read_frame_header();
    void decode_frame();
    void decode_next_shown_frame();

    bool alpha_ = false;
    void* codec_ = nullptr; // vpx_codec_ctx_t
    bool decoder_ready_ = false;
    uint8_t frame_header_[12] = {};
    uint8_t file_header_[32] = {};
    paklib::PakFile* file_ = nullptr;
    int64_t file_size_ = 0;
    std::vector<uint8_t> frame_;
    std::map<int32_t, int32_t> key_frames_;
    float length_ = 0, frame_time_ = 0;
    int32_t width_ = 0, height_ = 0;
    int32_t frames_ = 0;
    int32_t data_offset_ = 0;
    int32_t current_ = -1;
    std::string path_;
    std::string error_;
    bool threaded_ = false;
};

} // namespace Sexy
