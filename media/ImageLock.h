#pragma once
// Pixel locks of framework images. A lock follows the atlas chain: a sub-image moves the rectangle
// by its offset and asks its parent, and the root image hands out the address of the rectangle's
// first pixel and its row pitch. A lock that got no address locked nothing and reads as
// transparent black; the destructor unlocks through the root image.
#include <cstdint>
#include <memory>

#include "sexy/Image.h"

namespace Sexy {

// Lock flags: LOCK_READ_ONLY changes nothing; 0, 2 and 3 allow writing, and unlocking a memory
// image then records the change.
enum LockFlags { LOCK_READ_WRITE = 0, LOCK_READ_ONLY = 1, LOCK_WRITE = 2, LOCK_WRITE_DISCARD = 3 };

class Image::Lock {
public:
    Lock(Image& image, const Rect& rect, int flags);
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    virtual ~Lock();

    bool locked() const { return bits != nullptr; }
    bool read_only() const { return flags == LOCK_READ_ONLY; }
    // The pixel at (x, y) of the locked rectangle; the caller keeps inside the rectangle.
    uint32_t* row(int y) const
    {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(bits) + static_cast<ptrdiff_t>(y) * pitch);
    }

    Image* image; // the image locked
    Rect rect;    // as asked; once locked, moved into the root image's coordinates
    int flags;
    void* bits = nullptr; // the first pixel of the rectangle; null when the lock failed
    int pitch = 0;        // bytes from one row to the next
    int reserved = 0;
    Image* root = nullptr;      // the image that locked (the end of the atlas chain)
    std::shared_ptr<void> keep; // keeps the root's pixel array alive while locked
};

// Whether the rectangle is non-empty and lies inside an image of that size (without overflow for
// rectangles of any coordinates).
inline bool rect_inside(const Rect& r, int width, int height)
{
    return !r.IsEmpty() && r.mX >= 0 && r.mY >= 0 && int64_t(r.mX) + r.mWidth <= width &&
           int64_t(r.mY) + r.mHeight <= height;
}

// Moves the rectangle along the atlas chain and locks it at the root. Chains deeper than
// Image::MAX_PARENT_DEPTH fail.
void lock_through_parents(Image& image, Image::Lock& lock, const Rect& rect, int flags);

// The pixel read of an image through a 1 x 1 read-only lock at (x, y): transparent black when the
// lock fails. Images whose pixels are reached only through their lock answer pixel_at with it.
Color pixel_through_lock(Image& image, int x, int y);

} // namespace Sexy
