#pragma once
// A memory image whose pixels are a frame of a video. Its texture stays 32-bit ARGB; the image
// has no transparency and no alpha until an implementation opens a video with an alpha video.
#include <cstdint>
#include <string>

#include "media/ExtendedMemoryImage.h"

namespace Sexy {

class VideoImage : public ExtendedMemoryImage {
public:
    VideoImage();

    // Alpha only: the video opened feeds the alpha bytes, the colour stays white.
    void set_alpha_only(bool on) { alpha_only_ = on; }
    bool alpha_only() const { return alpha_only_; }

    virtual float length() const = 0;     // seconds; 0 after close
    virtual float frame_time() const = 0; // seconds per frame; 0 after close
    virtual int32_t frame_count() const = 0;
    virtual int32_t show_frame(int32_t frame) = 0;      // the image shows the frame (clamped) on return
    virtual int32_t show_frame_fast(int32_t frame) = 0; // the frame or a cheaper one to reach
    virtual int32_t request_frame(int32_t frame) = 0;   // never waits for decoding; the frame shown now
    virtual bool open(const std::string& path) = 0;     // shows frame 0
    virtual void close() = 0;

    // A frame written through a lock is recorded as a change; the transparency and alpha flags
    // stay as the open set them (a scan of every frame would cost a pass over its pixels).
    void unlock(Lock& lock) override;

private:
    bool alpha_only_ = false;
};

} // namespace Sexy
