#pragma once
// Reading and writing the 32-bit ARGB pixels of framework images through pixel locks, shared by
// the contour builder and the pixel functions. A sub-image is read in its stored pixels (its region
// of the parent); when a lock yields no memory the pixels are read one by one.
#include "media/ImageLock.h"
#include "sexy/Image.h"

#include <cstdint>

namespace tovak::popcap_game {

// The size of an image's own pixels: its region in the parent for a sub-image.
inline int stored_width(const Sexy::Image& image) { return image.mParent ? image.mRegionWidth : image.mWidth; }
inline int stored_height(const Sexy::Image& image) { return image.mParent ? image.mRegionHeight : image.mHeight; }

// A read lock on a rectangle of stored pixels; (x, y) count from the rectangle's corner.
class PixelReader {
public:
    PixelReader(Sexy::Image& image, const Sexy::Rect& rect)
        : image_(image), rect_(rect), lock_(image, rect, Sexy::LOCK_READ_ONLY)
    {}
    uint32_t at(int x, int y) const
    {
        if (lock_.locked())
            return lock_.row(y)[x];
        const int sx = rect_.mX + x, sy = rect_.mY + y;
        if (image_.mParent)
            return image_.mParent->get_pixel(image_.mOffsetX + sx, image_.mOffsetY + sy).ToInt();
        return image_.get_pixel(sx, sy).ToInt();
    }
    uint8_t alpha(int x, int y) const { return static_cast<uint8_t>(at(x, y) >> 24); }
    // The row's pixels when locked, else null.
    const uint32_t* row(int y) const { return lock_.locked() ? lock_.row(y) : nullptr; }

private:
    Sexy::Image& image_;
    Sexy::Rect rect_;
    Sexy::Image::Lock lock_;
};

} // namespace tovak::popcap_game
