/*
 * Keeps an image's pixels in a single heap block and grants locks as plain pointers into it. A
 * pointer from a lock is therefore valid only until the next reset or free_pixels.
 */
#include "imaging/ImageRow.h"

#include "imaging/PixelFormat.h"
#include "imaging/Resample_local.h"

namespace tovak::g {

ImageRow::~ImageRow() = default;

std::unique_ptr<Image> ImageRow::clone()
{
    auto copy = std::make_unique<ImageRow>();
    copy->reset(width, height, format);
    // The copy skips key pixels of a keyed source; starting from the key makes them equal.
    if (key_on)
        detail::prefill(*copy, key);
    // Must come after the prefill, which would otherwise overwrite the copied pixels.
    copy->assign(0, 0, *this, nullptr);
    return copy;
}

void ImageRow::alloc_pixels()
{
    const int32_t bytes = pixel_bytes(format.id()) ? pixel_bytes(format.id()) : 4;
    // Rows are not rounded up: 5 pixels of 3 bytes give a pitch of 15.
    pitch_ = bytes * width;
    const size_t size = size_t(pitch_) * size_t(height);
    // An empty image still gets one byte, so its lock is granted. The contents start
    // uninitialised.
    pixels_.reset(new uint8_t[size > 0 ? size : 1]);
    owns_pixels_ = true;
}

void ImageRow::free_pixels()
{
    pixels_.reset();
    // The key is a pixel value of the old format, so a reset drops it.
    key_on = false;
}

void ImageRow::lock(Lock& lock, const Rect* rect, int32_t)
{
    lock.rect = rect ? *rect : Image::rect();
    const int32_t bytes = pixel_bytes(format.id()) ? pixel_bytes(format.id()) : 4;
    // The rectangle is not checked against the image; callers clip first. At (2, 3) with pitch 40
    // and 4-byte pixels the offset is 3 * 40 + 2 * 4 = 128.
    lock.bits = pixels_ ? pixels_.get() + intptr_t(lock.rect.top) * pitch_ + intptr_t(lock.rect.left) * bytes : nullptr;
    lock.pitch = pitch_;
}

void ImageRow::unlock(Lock&) {}

} // namespace tovak::g
