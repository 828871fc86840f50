#pragma once
// A decoded video stream: shown frames numbered from 0, decoded in order from the key frame
// before the one asked for, and converted into 32-bit pixels (bytes blue, green, red, alpha).
#include <atomic>
#include <cstdint>
#include <string>

namespace Sexy {

class MemoryImage;

class VideoStream {
public:
    VideoStream() = default;
    VideoStream(const VideoStream&) = delete;
    VideoStream& operator=(const VideoStream&) = delete;
    virtual ~VideoStream() = default;

    virtual bool open(const std::string& path) = 0;
    virtual void close() = 0;             // a second call does nothing
    virtual float length() const = 0;     // seconds
    virtual float frame_time() const = 0; // seconds per shown frame
    virtual int32_t frame_count() const = 0;
    // Decodes up to the shown frame; stops after a decoded frame once cancel is set.
    virtual void seek(int32_t frame, const std::atomic<bool>* cancel = nullptr) = 0;
    virtual int32_t current_frame() const = 0; // -1 before the first
    // The current picture into width() x height() pixels with rows pitch bytes apart; false
    // without a picture or after an error.
    virtual bool decode_to_buffer(uint32_t* bits, int32_t pitch_bytes) = 0;
    // The same into a write-only lock of the rectangle (0, 0, width(), height()) of the image.
    virtual bool decode_to_image(MemoryImage& image) = 0;
    virtual int32_t key_frame_before(int32_t frame) const = 0; // 0 when none is known
    virtual int32_t width() const = 0;
    virtual int32_t height() const = 0;
};

} // namespace Sexy
