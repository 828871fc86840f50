/*
 * Holds an image's pixels as an array, a packed copy or both, and moves between the forms on
 * demand. purge_bits packs and frees the array, share_bits brings it back through bits_locked, and
 * readers hold a shared pointer so that a purge cannot free what they are reading. Code that
 * writes to the pixels must then call bits_changed, as unlock does for write locks; otherwise an
 * outdated packed copy could come back after the next purge. Images register with their owner when
 * built and leave it when destroyed.
 */
#include "media/ExtendedMemoryImage.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "media/ImageLock.h"
#include "media/ImageOwner.h"
#include "media/QuickLz.h"
#include "win32/LittleEndian.h"

namespace Sexy {

// Packed pixels are the 0xAARRGGBB pixels' bytes as they lie in memory, B, G, R, A.
static_assert(win32::host_is_little_endian, "packed pixels are stored lowest byte first");

namespace {

ImageOwner* gDefaultOwner = nullptr;

// One value more than asked for holds the guard. The pixels themselves are uninitialised, so each
// caller must fill them.
std::shared_ptr<uint32_t[]> new_pixels(size_t count)
{
    std::shared_ptr<uint32_t[]> bits(new uint32_t[count + 1]);
    bits[count] = PIXEL_GUARD;
    return bits;
}

} // namespace

ImageOwner* default_image_owner() { return gDefaultOwner; }

// Images read the default when constructed, so a change affects only later ones; the previous
// owner is returned so that it can be put back.
ImageOwner* set_default_image_owner(ImageOwner* owner)
{
    ImageOwner* previous = gDefaultOwner;
    gDefaultOwner = owner;
    return previous;
}

ExtendedMemoryImage::ExtendedMemoryImage() : ExtendedMemoryImage(default_image_owner()) {}

ExtendedMemoryImage::ExtendedMemoryImage(ImageOwner* owner) : mOwner(owner)
{
    if (mOwner)
        mOwner->add_memory_image(*this);
}

ExtendedMemoryImage::ExtendedMemoryImage(ExtendedMemoryImage& source) : MemoryImage()
{
    static_cast<Image&>(*this) = source;
    mGraphics = nullptr;
    mChangeCount = source.mChangeCount;
    mBitsChanged = source.mBitsChanged;
    mTextureFlags = source.mTextureFlags;
    mHasTrans = source.mHasTrans;
    mHasAlpha = source.mHasAlpha;
    mPurge = source.mPurge;
    mOwner = source.mOwner;

    std::shared_ptr<uint32_t[]> from;
    bool repurge = false;
    {
        std::lock_guard<std::recursive_mutex> guard(source.mImageLock);
        from = source.mPixels;
    }
    if (!from && source.pixel_count()) {
        from = source.share_bits();
        repurge = true;
    }
    if (from) {
        size_t count = pixel_count();
        mPixels = new_pixels(count);
        std::memcpy(mPixels.get(), from.get(), count * sizeof(uint32_t));
    }
    // This reference goes first, or the array would outlive the purge.
    from.reset();
    if (repurge)
        source.purge_bits();
    if (mOwner)
        mOwner->add_memory_image(*this);
}

ExtendedMemoryImage::~ExtendedMemoryImage()
{
    if (mOwner)
        mOwner->remove_memory_image(*this);
}

size_t ExtendedMemoryImage::pixel_count() const
{
    // Widened before multiplying: 50000 x 50000 is 2.5 billion, beyond a 32-bit int. Negative
    // sides count as 0.
    return static_cast<size_t>(std::max(mWidth, 0)) * static_cast<size_t>(std::max(mHeight, 0));
}

void ExtendedMemoryImage::Create(int width, int height)
{
    {
        std::lock_guard<std::recursive_mutex> guard(mImageLock);
        mWidth = std::max(width, 0);
        mHeight = std::max(height, 0);
        size_t count = pixel_count();
        mPacked.reset();
        mPackedLength = 0;
        mPixels.reset();
        if (count) {
            mPixels = new_pixels(count);
            std::fill(mPixels.get(), mPixels.get() + count, 0u);
        }
    }
    bits_changed();
    analyze_pixels();
}

void ExtendedMemoryImage::create_without_bits(int width, int height)
{
    {
        std::lock_guard<std::recursive_mutex> guard(mImageLock);
        mWidth = std::max(width, 0);
        mHeight = std::max(height, 0);
        // Dropped by hand, because bits_changed leaves the packed form alone when there is no
        // pixel array.
        mPacked.reset();
        mPackedLength = 0;
        mPixels.reset();
    }
    bits_changed();
    // What analyze_pixels finds in transparent black, without making the pixels to look at.
    mHasTrans = pixel_count() != 0;
    mHasAlpha = false;
}

std::shared_ptr<uint32_t[]> ExtendedMemoryImage::bits_locked()
{
    if (mPixels)
        return mPixels;
    size_t count = pixel_count();
    if (!count)
        return nullptr;
    std::shared_ptr<uint32_t[]> bits = new_pixels(count);
    bool filled = false;
    if (mPacked) {
        QuickLzState state;
        // Only a full-size result counts; anything else falls back to transparent black. The
        // packed copy stays, so a later purge of unchanged pixels need not pack again.
        filled = quicklz_unpack(mPacked.get(), static_cast<size_t>(mPackedLength), bits.get(), count * sizeof(uint32_t),
                                state) == count * sizeof(uint32_t);
    }
    if (!filled)
        std::fill(bits.get(), bits.get() + count, 0u);
    mPixels = bits;
    return bits;
}

uint32_t* ExtendedMemoryImage::get_bits() { return share_bits().get(); }

std::shared_ptr<uint32_t[]> ExtendedMemoryImage::share_bits()
{
    std::lock_guard<std::recursive_mutex> guard(mImageLock);
    return bits_locked();
}

bool ExtendedMemoryImage::has_bits() const
{
    std::lock_guard<std::recursive_mutex> guard(mImageLock);
    return mPixels != nullptr;
}

bool ExtendedMemoryImage::has_packed_bits() const
{
    std::lock_guard<std::recursive_mutex> guard(mImageLock);
    return mPacked != nullptr;
}

int ExtendedMemoryImage::packed_length() const
{
    std::lock_guard<std::recursive_mutex> guard(mImageLock);
    return mPackedLength;
}

std::vector<uint8_t> ExtendedMemoryImage::packed_bits() const
{
    std::lock_guard<std::recursive_mutex> guard(mImageLock);
    if (!mPacked)
        return {};
    return std::vector<uint8_t>(mPacked.get(), mPacked.get() + mPackedLength);
}

void ExtendedMemoryImage::bits_changed()
{
    {
        std::lock_guard<std::recursive_mutex> guard(mImageLock);
        // With no pixel array the packed form is the only copy of the image, so it is kept.
        if (mPixels) {
            mPacked.reset();
            mPackedLength = 0;
        }
    }
    mOpacityMap.clear();
    ++mChangeCount;
    mBitsChanged = true;
}

void ExtendedMemoryImage::purge_bits()
{
    mPurge = true;
    if (!has_bits())
        return;
    mOpacityMap.build(*this, 1, 10);

    std::lock_guard<std::recursive_mutex> guard(mImageLock);
    // Checked again, as another thread may have purged between has_bits and this lock.
    if (!mPixels)
        return;
    size_t raw = pixel_count() * sizeof(uint32_t);
    if (!mPacked) {
        if (raw > QUICKLZ_MAX_INPUT) {
            mPurge = false;
            return;
        }
        std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[raw + QUICKLZ_OVERHEAD]);
        uint32_t packed = 0;
        if (buffer) {
            QuickLzState state;
            packed = quicklz_pack(mPixels.get(), buffer.get(), raw, state);
        }
        // packed is still 0 when the scratch buffer could not be allocated. A 10 x 10 image has
        // 400 raw bytes: a packed size of 400 is accepted, 401 keeps the pixels.
        if (packed == 0 || packed > raw) {
            mPurge = false;
            mPackedLength = 0;
            return;
        }
        // Copied into an array of the exact size, as the scratch buffer is larger than the raw
        // pixels.
        mPacked.reset(new uint8_t[packed]);
        std::memcpy(mPacked.get(), buffer.get(), packed);
        mPackedLength = static_cast<int>(packed);
    }
    // A reader holding the array (a lock, share_bits) keeps it until it lets go.
    mPixels.reset();
}

void ExtendedMemoryImage::premultiply_alpha()
{
    if (mPremultiplied || mParent)
        return;
    // A write lock, so that unlock drops the packed copy and opacity map of the old colours.
    Lock lock(*this, Rect(0, 0, mWidth, mHeight), LOCK_READ_WRITE);
    if (lock.locked()) {
        for (int y = 0; y < mHeight; ++y) {
            uint32_t* row = lock.row(y);
            for (int x = 0; x < mWidth; ++x) {
                uint32_t p = row[x];
                uint32_t a = p >> 24;
                if (a == 255)
                    continue;
                // 0x80FF4000 has alpha 128: red 255 becomes 128 and green 64 becomes 32 (8192 /
                // 255, rounded down), giving 0x80802000.
                uint32_t r = ((p >> 16) & 0xFF) * a / 255;
                uint32_t g = ((p >> 8) & 0xFF) * a / 255;
                uint32_t b = (p & 0xFF) * a / 255;
                row[x] = a << 24 | r << 16 | g << 8 | b;
            }
        }
    }
    mPremultiplied = true;
}

void ExtendedMemoryImage::analyze_pixels()
{
    // Scans through its own reference without holding the lock. It does not unpack: with no pixel
    // array both flags end up false.
    std::shared_ptr<uint32_t[]> bits;
    {
        std::lock_guard<std::recursive_mutex> guard(mImageLock);
        bits = mPixels;
    }
    mHasTrans = false;
    mHasAlpha = false;
    if (!bits)
        return;
    size_t count = pixel_count();
    for (size_t i = 0; i < count && !(mHasTrans && mHasAlpha); ++i) {
        uint32_t a = bits[i] >> 24;
        if (a == 0)
            mHasTrans = true;
        else if (a != 255)
            mHasAlpha = true;
    }
}

bool ExtendedMemoryImage::read_texel(int, int, uint32_t&) { return false; }

Color ExtendedMemoryImage::pixel_at(int x, int y)
{
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        return Color(0, 0, 0, 0);
    uint32_t argb = 0;
    // The texture is asked first, which spares unpacking purged pixels; if it cannot be read, the
    // pixel array is used.
    if (mTextures && read_texel(x, y, argb))
        return Color::FromInt(argb);
    std::shared_ptr<uint32_t[]> bits;
    {
        std::lock_guard<std::recursive_mutex> guard(mImageLock);
        // An image on textures whose pixels are gone has nothing else to read.
        if (mTextures && !mPixels && !mPacked)
            return Color(0, 0, 0, 0);
        bits = bits_locked();
    }
    if (!bits)
        return Color(0, 0, 0, 0);
    return Color::FromInt(bits[static_cast<size_t>(y) * mWidth + x]);
}

bool ExtendedMemoryImage::is_opaque_at(int x, int y)
{
    // purge_bits builds the map and bits_changed clears it, so a map with a width can answer
    // without unpacking the pixels.
    if (mOpacityMap.width() != 0)
        return mOpacityMap.contains(x, y);
    return get_pixel(x, y).mAlpha > 0;
}

// A rectangle outside the image, or an empty image, leaves the Lock untouched, which is why
// premultiply_alpha tests locked before using it.
void ExtendedMemoryImage::lock(Lock& lock)
{
    const Rect& r = lock.rect;
    if (!rect_inside(r, mWidth, mHeight))
        return;
    std::shared_ptr<uint32_t[]> bits = share_bits();
    if (!bits)
        return;
    // For width 64, a rectangle at (3, 2) starts 2 * 64 + 3 = 131 pixels in; the pitch is in
    // bytes, here 256.
    lock.bits = bits.get() + static_cast<size_t>(r.mY) * mWidth + r.mX;
    lock.pitch = mWidth * 4;
    lock.keep = std::move(bits);
}

void ExtendedMemoryImage::unlock(Lock& lock)
{
    // A read-only lock changes nothing, so the packed copy and opacity map are kept.
    if (!lock.read_only()) {
        bits_changed();
        analyze_pixels();
    }
    lock.keep.reset();
}

} // namespace Sexy
