#include "media/ImageWriter.h"

#include <cstring>

#include "media/ImageLock.h"
#include "sexy/ImageLib.h"
#include "tovak/FilePlacement.h"

namespace Sexy {

namespace {

constexpr int JPEG_QUALITY = 80;

// A copy of the locked pixels, row by row; alpha forced to 255 when opaque is set.
bool copy_locked(const Image::Lock& lock, int width, int height, bool opaque, ImageLib::Image& out)
{
    if (!out.Create(width, height))
        return false;
    for (int y = 0; y < height; ++y) {
        const uint32_t* src = lock.row(y);
        uint32_t* dst = out.GetBits() + static_cast<size_t>(y) * width;
        if (opaque) {
            for (int x = 0; x < width; ++x)
                dst[x] = src[x] | 0xFF000000u;
        } else {
            std::memcpy(dst, src, static_cast<size_t>(width) * 4);
        }
    }
    return true;
}

} // namespace

bool write_image_jpeg(Image& image, const std::string& path)
{
    Image::Lock lock(image, Rect(0, 0, image.mWidth, image.mHeight), LOCK_READ_ONLY);
    if (!lock.locked())
        return false;
    tovak::create_parent_folders(path);
    ImageLib::Image picture;
    if (!copy_locked(lock, image.mWidth, image.mHeight, true, picture))
        return false;
    return ImageLib::write_jpeg(path, picture, JPEG_QUALITY);
}

bool write_image_png(Image& image, const std::string& path)
{
    Image::Lock lock(image, Rect(0, 0, image.mWidth, image.mHeight), LOCK_READ_ONLY);
    if (!lock.locked())
        return false;
    tovak::create_parent_folders(path);
    ImageLib::Image picture;
    // The rows of a rectangle of an atlas are not contiguous: those are copied.
    if (lock.pitch == image.mWidth * 4)
        picture.Wrap(static_cast<uint32_t*>(lock.bits), image.mWidth, image.mHeight);
    else if (!copy_locked(lock, image.mWidth, image.mHeight, false, picture))
        return false;
    return ImageLib::write_png(path, picture);
}

} // namespace Sexy
