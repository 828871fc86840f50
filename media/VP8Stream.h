#pragma once
// A VP8 video in an IVF file read through the pak layer, with its seek index kept in a ".hdr"
// sidecar next to it, decoded by libvpx and converted to 32-bit pixels (bytes blue, green, red,
// alpha). Failures keep an error text and make every later decode report failure. The sizes, counts
// and times a header or a sidecar claims are checked against the video before they are used.
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "media/VideoStream.h"

namespace paklib {
struct PakFile;
}

namespace Sexy {

class VP8Stream final : public VideoStream {
public:
    explicit VP8Stream(const std::string& path, bool threaded = false);
    ~VP8Stream() override;

    bool open(const std::string& path) override;
    void close() override;
    float length() const override { return length_; }
    float frame_time() const override { return frame_time_; }
    int32_t frame_count() const override { return frames_; }
    // Stops early, too, where the file ends before the frame.
    void seek(int32_t frame, const std::atomic<bool>* cancel = nullptr) override;
    int32_t current_frame() const override { return current_; }
    // Also false for a picture of another size than the header's.
    bool decode_to_buffer(uint32_t* bits, int32_t pitch_bytes) override;
    bool decode_to_image(MemoryImage& image) override;
    int32_t key_frame_before(int32_t frame) const override;
    int32_t width() const override { return width_; }
    int32_t height() const override { return height_; }
    const std::string& error() const { return error_; }
    const std::map<int32_t, int32_t>& key_frames() const { return key_frames_; }

    void set_alpha(bool alpha) { alpha_ = alpha; } // this stream feeds the alpha byte only

    static std::string sidecar_path(const std::string& video) { return video + ".hdr"; }

private:
    bool read_header();
    bool size_fits_data();
    void scan_frames();
    bool read_index(const std::string& sidecar); // false for a sidecar that does not fit the video
    void write_index(const std::string& sidecar);
    bool read_frame_header();
    void decode_frame();
    bool key_frame_fits(uint32_t size); // false (with the error) for a key frame of another size
    bool decode_next_shown_frame();     // false when no shown frame could be read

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
