#pragma once
// The framework's image library: decoded pictures and the readers and writers of their files.
//
// Readers take a byte buffer or a path (read through the file reader, FileReader.h) and return
// the picture, or null when the data is not a complete picture of that format; they never read
// past the buffer and refuse sizes above MAX_SIDE before allocating anything. Writers write
// through a temporary file beside the target and rename it into place, so a failed write leaves
// an existing file as it was; they create no folders.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace ImageLib {

// The largest width or height a reader accepts.
constexpr int MAX_SIDE = 16384;

// A picture: width x height 32-bit pixels, row after row without padding, alpha, red, green,
// blue from the high byte down. The pixels are owned (Create) or borrowed (Wrap).
class Image {
public:
    Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Owned transparent black pixels; false (and an empty image) when the size is refused or the
    // memory is not there.
    bool Create(int width, int height);
    // Borrows pixels that outlive the image, e.g. a locked surface to hand to a writer.
    void Wrap(uint32_t* bits, int width, int height);

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    uint32_t* GetBits() { return mBits; }
    const uint32_t* GetBits() const { return mBits; }

    int mWidth = 0;
    int mHeight = 0;
    uint32_t* mBits = nullptr; // null for an empty image

private:
    std::unique_ptr<uint32_t[]> mOwnedBits;
};

// Whether a reader accepts a picture of this size: both sides 1..MAX_SIDE.
bool SizeAllowed(int64_t width, int64_t height);

// Formats that put no firm bound on how many pixels a byte of data can hold (WebP, arithmetic or
// progressive JPEG, the screen of a GIF) take any accepted size up to FREE_PIXELS pixels, and a
// larger one only when the file has a byte for every MAX_PIXELS_PER_BYTE pixels; so a few damaged
// header bytes never make a reader allocate more than FREE_PIXELS x 4 bytes.
constexpr int64_t FREE_PIXELS = int64_t(1) << 22;
constexpr int64_t MAX_PIXELS_PER_BYTE = 1024;
bool DataCanHold(int64_t width, int64_t height, size_t bytes);

// Readers of a whole file in memory. GIF: the first frame on the logical screen, its transparent
// index as alpha 0. TGA: true-colour 24/32-bit, uncompressed or run-length, either row order.
std::unique_ptr<Image> decode_png(const uint8_t* data, size_t size);
std::unique_ptr<Image> decode_jpeg(const uint8_t* data, size_t size);
std::unique_ptr<Image> decode_gif(const uint8_t* data, size_t size);
std::unique_ptr<Image> decode_tga(const uint8_t* data, size_t size);

// The same for a file, read through the framework's file reader.
std::unique_ptr<Image> read_png(const std::string& path);
std::unique_ptr<Image> read_jpeg(const std::string& path);
std::unique_ptr<Image> read_gif(const std::string& path);
std::unique_ptr<Image> read_tga(const std::string& path);

// PNG with alpha; false on failure.
bool write_png(const std::string& path, const Image& image);
// Baseline JPEG without alpha, quality 1..100 (clamped); false on failure.
bool write_jpeg(const std::string& path, const Image& image, int quality);

} // namespace ImageLib
