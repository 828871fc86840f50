/*
 * Holds what the picture readers and writers share: the size limits, the pixel storage of Image,
 * writing through a temporary file, and the readers that take a path. Those load the whole file
 * and pass its bytes to the decoder of the format their name gives.
 */
#include "sexy/ImageLib.h"

#include "sexy/FileReader.h"
#include "sexy/ImageLib_local.h"
#include "win32/AtomicFile.h"

#include <cstdio>
#include <new>
#include <vector>

namespace ImageLib {

bool SizeAllowed(int64_t width, int64_t height)
{
    return width >= 1 && height >= 1 && width <= MAX_SIDE && height <= MAX_SIDE;
}

bool DataCanHold(int64_t width, int64_t height, size_t bytes)
{
    if (!SizeAllowed(width, height))
        return false;
    // Up to 2048 x 2048 pixels pass whatever the data size; 16384 x 16384 needs at least 262144
    // bytes. The 64-bit product cannot overflow, as both sides are already limited.
    const int64_t pixels = width * height;
    return pixels <= FREE_PIXELS || pixels / MAX_PIXELS_PER_BYTE <= static_cast<int64_t>(bytes);
}

bool Image::Create(int width, int height)
{
    // The old pixels go first, so a refused size leaves an empty image, not the previous picture.
    mOwnedBits.reset();
    mBits = nullptr;
    mWidth = mHeight = 0;
    if (!SizeAllowed(width, height))
        return false;
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The trailing parentheses zero the pixels; nothrow turns a lack of memory into null.
    mOwnedBits.reset(new (std::nothrow) uint32_t[count]());
    if (!mOwnedBits)
        return false;
    mBits = mOwnedBits.get();
    mWidth = width;
    mHeight = height;
    return true;
}

void Image::Wrap(uint32_t* bits, int width, int height)
{
    mOwnedBits.reset();
    // Pixels, width and height are set or cleared together. MAX_SIDE is not applied here.
    bool empty = !bits || width <= 0 || height <= 0;
    mBits = empty ? nullptr : bits;
    mWidth = empty ? 0 : width;
    mHeight = empty ? 0 : height;
}

std::unique_ptr<Image> NewImage(int64_t width, int64_t height)
{
    if (!SizeAllowed(width, height))
        return nullptr;
    auto image = std::make_unique<Image>();
    if (!image->Create(static_cast<int>(width), static_cast<int>(height)))
        return nullptr;
    return image;
}

bool WriteThroughTemp(const std::string& path, const std::function<bool(FILE*)>& write)
{
    win32::AtomicWriteOptions options;
    options.sync = false; // pictures, not saved data
    return win32::write_file_atomically(
        path,
        [&](const std::string& temp) {
            FILE* f = std::fopen(temp.c_str(), "wb");
            if (!f)
                return false;
            bool ok = write(f);
            // The flush and the close come before "&& ok", so both run even after a failed write,
            // and a failure in either one counts.
            ok = std::fflush(f) == 0 && ok;
            return std::fclose(f) == 0 && ok;
        },
        options);
}

namespace {

using Decoder = std::unique_ptr<Image> (*)(const uint8_t*, size_t);

std::unique_ptr<Image> read_with(const std::string& path, Decoder decode)
{
    std::vector<uint8_t> bytes;
    if (!Sexy::ReadFile(path, bytes))
        return nullptr;
    return decode(bytes.data(), bytes.size());
}

} // namespace

std::unique_ptr<Image> read_png(const std::string& path) { return read_with(path, decode_png); }
std::unique_ptr<Image> read_jpeg(const std::string& path) { return read_with(path, decode_jpeg); }
std::unique_ptr<Image> read_gif(const std::string& path) { return read_with(path, decode_gif); }
std::unique_ptr<Image> read_tga(const std::string& path) { return read_with(path, decode_tga); }

} // namespace ImageLib
