#include "media/ImageLock.h"

#include <cstdint>

namespace Sexy {

Image::Lock::Lock(Image& image_, const Rect& rect_, int flags_) : image(&image_), rect(rect_), flags(flags_)
{
    lock_through_parents(image_, *this, rect_, flags_);
}

Image::Lock::~Lock()
{
    if (bits && root)
        root->unlock(*this);
}

void lock_through_parents(Image& image, Image::Lock& lock, const Rect& rect, int flags)
{
    lock.bits = nullptr;
    lock.pitch = 0;
    lock.flags = flags;
    Image* at = &image;
    Rect r = rect;
    for (int depth = 0; at->mParent; ++depth) {
        if (depth == Image::MAX_PARENT_DEPTH)
            return;
        const int64_t x = int64_t(r.mX) + at->mOffsetX, y = int64_t(r.mY) + at->mOffsetY;
        if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX)
            return; // moved past any image
        r = Rect(static_cast<int>(x), static_cast<int>(y), r.mWidth, r.mHeight);
        at = at->mParent;
    }
    lock.root = at;
    lock.rect = r;
    at->lock(lock);
    if (!lock.bits)
        lock.keep.reset();
}

Color pixel_through_lock(Image& image, int x, int y)
{
    Image::Lock lock(image, Rect(x, y, 1, 1), LOCK_READ_ONLY);
    if (!lock.locked())
        return Color(0, 0, 0, 0);
    return Color::FromInt(*lock.row(0));
}

} // namespace Sexy
