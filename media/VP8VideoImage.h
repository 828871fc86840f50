#pragma once
// A memory image whose pixels are a frame of a VP8 video, with the luma of an optional second
// video ("_" before the file name) as its alpha. Frames are decoded on the caller's thread.
#include <memory>
#include <string>

#include "media/VP8Stream.h"
#include "sexy/MemoryImage.h"

namespace Sexy {

class VP8VideoImage : public MemoryImage {
public:
    VP8VideoImage() = default;
    ~VP8VideoImage() override;

    void set_alpha_only(bool on) { alpha_only_ = on; }
    bool alpha_only() const { return alpha_only_; }

    float length() const { return length_; }
    float frame_time() const { return frame_time_; }
    int32_t frame_count() const;
    int32_t show_frame(int32_t frame);      // the image shows the frame (clamped) on return
    int32_t show_frame_fast(int32_t frame); // the frame or a cheaper one: the next one or a key frame
    int32_t request_frame(int32_t frame);   // decodes here: as show_frame
    bool open(const std::string& path);     // false when the colour stream has an error
    void close();

    const VP8Stream* colour_stream() const { return colour_.get(); }
    const VP8Stream* alpha_stream() const { return alpha_.get(); }

    static std::string alpha_path(const std::string& path);

private:
    bool alpha_only_ = false;
    std::unique_ptr<VP8Stream> colour_, alpha_;
    float frame_time_ = 0, length_ = 0;
    int32_t width_ = 0, height_ = 0;
    int32_t decoded_ = 0;
    int32_t displayed_ = -1;
    std::string path_;
};

} // namespace Sexy
