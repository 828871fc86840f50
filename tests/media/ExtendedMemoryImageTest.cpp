/*
 * Exercises an in-memory ARGB image that can swap its pixel array for a smaller packed form and
 * rebuild it on demand. The first tests fill an image, drop its bits with purge_bits and check
 * which form is left after a read, a lock, a copy or a recorded change. The later ones cover
 * pixels borrowed from a parent, rectangles that must not lock, premultiplied alpha, texel reads
 * and owner notification. Direct writes through get_bits are followed by bits_changed, which
 * discards the packed form and the opacity map of the old pixels.
 */
#include "media/ExtendedMemoryImage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "media/ImageLock.h"
#include "media/ImageOwner.h"
#include "support/TestSupport.h"

using Sexy::Color;
using Sexy::ExtendedMemoryImage;
using Sexy::Image;
using Sexy::Rect;

namespace {

// Pixels lie row by row without padding, so (x, y) is at y * w + x. The generator is a plain
// function pointer, which admits lambdas only if they capture nothing.
void fill(ExtendedMemoryImage& image, int w, int h, uint32_t (*pixel)(int x, int y))
{
    image.Create(w, h);
    uint32_t* bits = image.get_bits();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bits[y * w + x] = pixel(x, y);
    image.bits_changed();
}

uint32_t flat(int, int) { return 0xFF336699u; }
// Puts x in the green byte and y in the blue one, so a pixel names its own position: (6, 9) gives
// 0xFF000609. Both must stay below 256, which the 200 x 200 atlas respects.
uint32_t coords(int x, int y) { return 0xFF000000u | uint32_t(x) << 8 | uint32_t(y); }
uint32_t bands(int x, int) { return 0xFF000000u | uint32_t(x / 5) << 8; }
uint32_t noise(int x, int y)
{
    uint32_t s = uint32_t(x * 7919 + y * 104729 + 1);
    return testsupport::random_u32(s);
}

// Returns a copy, so it can be compared after the image has dropped its array. The call itself
// brings purged bits back, so has_bits has to be checked before it.
std::vector<uint32_t> pixels_of(ExtendedMemoryImage& image)
{
    const uint32_t* bits = image.get_bits();
    return std::vector<uint32_t>(bits, bits + image.mWidth * image.mHeight);
}

} // namespace

TEST(PackedPixels, FlatImagePurgesToPackedFormAndUnpacksIdentically)
{
    ExtendedMemoryImage image(nullptr);
    fill(image, 64, 64, flat);
    const std::vector<uint32_t> before = pixels_of(image);
    // The guard word sits one past the last pixel, at index 4096, where a write running over the
    // end would destroy it.
    EXPECT_EQ(image.get_bits()[64 * 64], Sexy::PIXEL_GUARD);

    image.purge_bits();
    EXPECT_TRUE(image.mPurge);
    EXPECT_FALSE(image.has_bits());
    ASSERT_TRUE(image.has_packed_bits());
    EXPECT_LT(image.packed_length(), 64 * 64 * 4);
    const std::vector<uint8_t> packed = image.packed_bits();
    ASSERT_EQ(packed.size(), static_cast<size_t>(image.packed_length()));
    EXPECT_EQ(packed[0], 0x47);
    {
        Image::Lock lock(image, Rect(0, 0, 64, 64), Sexy::LOCK_READ_ONLY); // unpacks
        ASSERT_TRUE(lock.locked());
        EXPECT_EQ(lock.pitch, 64 * 4);
    }
    EXPECT_TRUE(image.has_bits());
    EXPECT_TRUE(image.has_packed_bits()) << "get_bits keeps the packed form";
    EXPECT_EQ(pixels_of(image), before);
    EXPECT_EQ(image.get_bits()[64 * 64], Sexy::PIXEL_GUARD);

    image.purge_bits(); // packs nothing again, frees the bits
    EXPECT_FALSE(image.has_bits());
    image.get_bits();
    image.bits_changed();
    EXPECT_FALSE(image.has_packed_bits()) << "a change drops the packed form";
    EXPECT_TRUE(image.has_bits());
}

// When a picture is not packed, its bits must stay because they are the only copy; mPurge then
// remains false and the packed length is 0.
TEST(PackedPixels, NoiseIsNotPacked)
{
    ExtendedMemoryImage image(nullptr);
    fill(image, 64, 64, noise);
    image.purge_bits();
    EXPECT_FALSE(image.mPurge);
    EXPECT_TRUE(image.has_bits());
    EXPECT_FALSE(image.has_packed_bits());
    EXPECT_EQ(image.packed_length(), 0);
}

TEST(PackedPixels, PurgeMapsOpacityForHitTests)
{
    ExtendedMemoryImage image(nullptr);
    fill(image, 32, 32, [](int x, int) { return x < 16 ? 0xFF000000u : 0u; });
    EXPECT_EQ(image.opacity_map().width(), 0);
    EXPECT_TRUE(image.is_opaque_at(3, 3));
    image.purge_bits();
    EXPECT_EQ(image.opacity_map().width(), 32);
    EXPECT_FALSE(image.has_bits());
    EXPECT_TRUE(image.is_opaque_at(15, 31));
    EXPECT_FALSE(image.is_opaque_at(16, 0));
    EXPECT_FALSE(image.has_bits()) << "hit tests answer from the map without unpacking";
    image.get_bits();
    image.bits_changed();
    EXPECT_EQ(image.opacity_map().width(), 0);
}

TEST(PackedPixels, ALockKeepsItsArrayAliveThroughAPurge)
{
    ExtendedMemoryImage image(nullptr);
    fill(image, 64, 64, flat);
    Image::Lock lock(image, Rect(0, 0, 64, 64), Sexy::LOCK_READ_ONLY);
    ASSERT_TRUE(lock.locked());
    std::weak_ptr<void> array = lock.keep;
    image.purge_bits();
    EXPECT_FALSE(image.has_bits());
    EXPECT_FALSE(array.expired());
    EXPECT_EQ(lock.row(63)[63], 0xFF336699u);
    // The image gave up its share in the purge, which leaves the lock as the last owner; from here
    // on lock.row must not be used.
    lock.keep.reset();
    EXPECT_TRUE(array.expired());
}

TEST(PackedPixels, ReadersOnAnotherThreadSurvivePurges)
{
    ExtendedMemoryImage image(nullptr);
    fill(image, 128, 128, flat);
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::thread reader([&] {
        while (!stop) {
            Image::Lock lock(image, Rect(0, 0, 128, 128), Sexy::LOCK_READ_ONLY);
            // Counts failures for the main thread to check after the join. A lock may arrive while
            // the bits are purged and must then rebuild them rather than fail.
            if (!lock.locked() || lock.row(127)[127] != 0xFF336699u)
                ++wrong;
        }
    });
    for (int i = 0; i < 300; ++i) {
        image.purge_bits();
        image.get_bits();
    }
    // Must be set before the join, or the reader's loop would not end.
    stop = true;
    reader.join();
    EXPECT_EQ(wrong, 0);
}

TEST(PackedPixels, CopyOfAPurgedImageHasPixelsAndLeavesTheSourcePurged)
{
    ExtendedMemoryImage source(nullptr);
    fill(source, 20, 10, bands);
    source.mTextureFlags = 2;
    source.purge_bits();
    ASSERT_FALSE(source.has_bits());

    ExtendedMemoryImage copy(source);
    EXPECT_EQ(copy.mWidth, 20);
    EXPECT_EQ(copy.mTextureFlags, 2);
    EXPECT_EQ(copy.mChangeCount, source.mChangeCount);
    EXPECT_TRUE(copy.has_bits());
    EXPECT_FALSE(copy.has_packed_bits());
    EXPECT_EQ(copy.opacity_map().width(), 0);
    EXPECT_EQ(copy.get_bits()[20 * 10], Sexy::PIXEL_GUARD);
    EXPECT_EQ(copy.pixel_at(19, 9), Color::FromInt(bands(19, 9)));
    EXPECT_FALSE(source.has_bits());
    EXPECT_TRUE(source.has_packed_bits());
}

TEST(MemoryImageExtensions, NewPixelsOfAnImageWithoutAnyAreTransparentAndGuarded)
{
    ExtendedMemoryImage image(nullptr);
    // Setting the size without Create leaves the image with dimensions but no pixels; get_bits
    // then has to allocate 3 * 2 zeroed pixels plus the guard at index 6.
    image.mWidth = 3;
    image.mHeight = 2;
    uint32_t* bits = image.get_bits();
    ASSERT_NE(bits, nullptr);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bits[i], 0u);
    EXPECT_EQ(bits[6], Sexy::PIXEL_GUARD);
    ExtendedMemoryImage empty(nullptr);
    EXPECT_EQ(empty.get_bits(), nullptr);
}

TEST(MemoryImageExtensions, SubImagesReadTheirParentAtTheirOffset)
{
    ExtendedMemoryImage atlas(nullptr);
    fill(atlas, 200, 200, coords);
    // The expected point is the offset plus the point times the integer ratio of region to size:
    // 100 / 50 gives 2, so x = 10 maps to 5 + 20 = 25, while 150 / 100 gives 1, so it maps to 15.
    struct Case {
        int width, height, region, px, py, ex, ey;
    } cases[] = {
        {50, 50, 100, 10, 10, 5 + 20, 7 + 20},   // ratio 2
        {100, 100, 150, 10, 10, 5 + 10, 7 + 10}, // integer quotient: ratio 1
    };
    for (const Case& c : cases) {
        ExtendedMemoryImage sub(nullptr);
        sub.mWidth = c.width;
        sub.mHeight = c.height;
        sub.mParent = &atlas;
        sub.mOffsetX = 5;
        sub.mOffsetY = 7;
        sub.mRegionWidth = sub.mRegionHeight = c.region;
        EXPECT_EQ(sub.get_pixel(c.px, c.py), Color::FromInt(coords(c.ex, c.ey)));
        EXPECT_EQ(sub.memory_size(), 88);

        // A lock applies the offset but not the ratio: (1, 2) becomes (6, 9) in both cases. Its
        // rows step through the root's array, hence the pitch of 800 bytes.
        Image::Lock lock(sub, Rect(1, 2, 3, 3), Sexy::LOCK_READ_ONLY);
        ASSERT_TRUE(lock.locked());
        EXPECT_EQ(lock.root, &atlas);
        EXPECT_EQ(lock.pitch, 200 * 4);
        EXPECT_EQ(lock.row(0)[0], coords(6, 9));
        EXPECT_EQ(lock.row(2)[2], coords(8, 11));
    }
    EXPECT_EQ(atlas.get_pixel(-5, 200), Color::FromInt(coords(0, 199)));
    EXPECT_EQ(atlas.memory_size(), 200 * 200 * 4 + 89);
}

// Ratios and offsets near the ends of int map without overflow and land clamped in the root.
TEST(MemoryImageExtensions, FarMappedPointsClampIntoTheRoot)
{
    ExtendedMemoryImage atlas(nullptr);
    fill(atlas, 200, 200, coords);
    // The last row is an ordinary case for contrast: the ratio 200 / 100 is 2, so 10 becomes 20 +
    // 5 = 25.
    struct Case {
        int width, region, offset, px, ex;
    } cases[] = {
        {1, 2147483647, 0, 1, 199},                                 // the mapped point is 2^31 as a float
        {1, 2147483647, 0, 2, 199},                                 // ratio x point passes int
        {1, 2147483647, 0, -3, 0},      {1, 1, 2147483647, 0, 199}, // offset at the end of int
        {1, 1, -2147483647 - 1, -1, 0}, {100, 200, 5, 10, 25},
    };
    for (const Case& c : cases) {
        ExtendedMemoryImage sub(nullptr);
        sub.mWidth = c.width;
        sub.mRegionWidth = c.region;
        sub.mHeight = sub.mRegionHeight = 200;
        sub.mParent = &atlas;
        sub.mOffsetX = c.offset;
        EXPECT_EQ(sub.get_pixel(c.px, 3), Color::FromInt(coords(c.ex, 3)))
            << c.region << " " << c.offset << " " << c.px;
    }
}

TEST(MemoryImageExtensions, LocksOutsideTheImageOrOnALinkCycleFail)
{
    ExtendedMemoryImage image(nullptr);
    fill(image, 10, 10, coords);
    // INT32_MAX - 5 + 10 does not fit in an int; a sum that wrapped to a negative right edge would
    // slip past a simple comparison with the width.
    for (Rect r : {Rect(-1, 0, 2, 2), Rect(9, 9, 2, 1), Rect(0, 0, 0, 5), Rect(INT32_MAX - 5, 0, 10, 1),
                   Rect(0, INT32_MAX, 1, 1), Rect(2, 3, INT32_MAX, 1)}) {
        Image::Lock lock(image, r, Sexy::LOCK_READ_ONLY);
        EXPECT_FALSE(lock.locked()) << r.mX << "," << r.mY << " " << r.mWidth << "x" << r.mHeight;
    }
    // A link's region far outside its texture: the moved rectangle overflows neither the offset
    // nor the bounds check.
    struct Link {
        // In the first two links 2147483000 + 1000 exceeds the int maximum 2147483647; in the
        // third -2147483000 - 1000 falls below the minimum.
        int offsetX, offsetY;
        Rect rect;
    } links[] = {
        {2147483000, 0, Rect(0, 0, 1000, 1)},
        {2147483000, 0, Rect(1000, 0, 1, 1)},
        {0, -2147483000, Rect(0, -1000, 1, 1)},
    };
    for (const Link& l : links) {
        ExtendedMemoryImage sub(nullptr);
        sub.mWidth = sub.mRegionWidth = 1000;
        sub.mHeight = sub.mRegionHeight = 1;
        sub.mParent = &image;
        sub.mOffsetX = l.offsetX;
        sub.mOffsetY = l.offsetY;
        Image::Lock lock(sub, l.rect, Sexy::LOCK_READ_ONLY);
        EXPECT_FALSE(lock.locked()) << l.offsetX << "," << l.offsetY;
    }
    // Column 10 is one past the edge: reading through a lock yields transparent black there,
    // whereas get_pixel clamps to the nearest pixel.
    EXPECT_EQ(Sexy::pixel_through_lock(image, 10, 0), Color(0, 0, 0, 0));
    EXPECT_EQ(Sexy::pixel_through_lock(image, 4, 5), Color::FromInt(coords(4, 5)));

    // Each image names the other as parent, so the search for a root has no natural end and must
    // be cut off; the lock then fails and get_pixel returns transparent black.
    ExtendedMemoryImage a(nullptr), b(nullptr);
    a.mWidth = a.mHeight = b.mWidth = b.mHeight = 4;
    a.mParent = &b;
    b.mParent = &a;
    Image::Lock lock(a, Rect(0, 0, 1, 1), Sexy::LOCK_READ_ONLY);
    EXPECT_FALSE(lock.locked());
    EXPECT_EQ(a.get_pixel(0, 0), Color(0, 0, 0, 0));
}

TEST(MemoryImageExtensions, WritingLockRecordsAChangeAndReadOnlyDoesNot)
{
    ExtendedMemoryImage image(nullptr);
    fill(image, 4, 4, flat);
    image.purge_bits();
    image.get_bits(); // both forms
    int changes = image.mChangeCount;
    {
        Image::Lock lock(image, Rect(0, 0, 4, 4), Sexy::LOCK_READ_ONLY);
    }
    EXPECT_EQ(image.mChangeCount, changes);
    EXPECT_TRUE(image.has_packed_bits());
    {
        // The rectangle starts at (1, 1), so row(0)[0] is that pixel. The checks wait until the
        // lock's scope has ended, since the pixel is written after the lock is taken.
        Image::Lock lock(image, Rect(1, 1, 1, 1), Sexy::LOCK_WRITE);
        lock.row(0)[0] = 0x80FFFFFFu;
    }
    EXPECT_EQ(image.mChangeCount, changes + 1);
    EXPECT_FALSE(image.has_packed_bits());
    EXPECT_TRUE(image.mHasAlpha);
    EXPECT_FALSE(image.mHasTrans);
}

TEST(MemoryImageExtensions, PremultipliesOnce)
{
    ExtendedMemoryImage image(nullptr);
    fill(image, 2, 1, [](int x, int) { return x == 0 ? 0x80FF4020u : 0xFF123456u; });
    image.premultiply_alpha();
    EXPECT_TRUE(image.mPremultiplied);
    EXPECT_EQ(image.get_bits()[0], 0x80802010u); // c * 128 / 255, truncated
    EXPECT_EQ(image.get_bits()[1], 0xFF123456u);
    // A second pass would scale 0x80 down to 0x40, so the flag has to turn this call into a no-op.
    image.premultiply_alpha();
    EXPECT_EQ(image.get_bits()[0], 0x80802010u);

    ExtendedMemoryImage sub(nullptr);
    fill(sub, 1, 1, [](int, int) { return 0x80FF4020u; });
    sub.mParent = &image;
    sub.premultiply_alpha();
    EXPECT_FALSE(sub.mPremultiplied);
}

namespace {

// A texture image whose texels differ from its pixel bits.
class TexturedImage : public ExtendedMemoryImage {
public:
    TexturedImage() : ExtendedMemoryImage(nullptr) {}
    // Fills argb even when it reports failure, so the caller must go by the result. The low byte
    // holds x + y: (2, 3) gives 0xFF000005, unlike the flat pixels.
    bool read_texel(int x, int y, uint32_t& argb) override
    {
        argb = 0xFF000000u | uint32_t(x + y);
        return readable;
    }
    bool readable = true;
};

class RecordingOwner : public Sexy::ImageOwner {
public:
    void add_memory_image(ExtendedMemoryImage& image) override { added.push_back(&image); }
    void remove_memory_image(ExtendedMemoryImage& image) override { removed.push_back(&image); }
    std::vector<ExtendedMemoryImage*> added, removed;
};

} // namespace

TEST(MemoryImageExtensions, PixelReadsGoToTexturesWhenTheImageHasThem)
{
    TexturedImage image;
    fill(image, 8, 8, flat);
    EXPECT_EQ(image.pixel_at(2, 3), Color::FromInt(0xFF336699u));
    image.mTextures = reinterpret_cast<Sexy::ImageTextures*>(&image); // any record: only its presence counts
    EXPECT_EQ(image.pixel_at(2, 3), Color::FromInt(0xFF000005u));
    image.readable = false;
    EXPECT_EQ(image.pixel_at(2, 3), Color::FromInt(0xFF336699u)) << "a failed texel read falls back to the pixels";
    image.purge_bits();
    image.readable = true;
    EXPECT_EQ(image.pixel_at(2, 3), Color::FromInt(0xFF000005u));
    EXPECT_FALSE(image.has_bits());
    // Cleared before the image is destroyed, because the pointer does not lead to a real texture
    // record.
    image.mTextures = nullptr;
}

TEST(MemoryImageExtensions, OwnerIsToldOfEveryImage)
{
    RecordingOwner owner;
    // The default owner is global and this one is local to the test, so the previous one is put
    // back before it goes away.
    Sexy::ImageOwner* previous = Sexy::set_default_image_owner(&owner);
    {
        ExtendedMemoryImage a;
        ExtendedMemoryImage b(a);
        EXPECT_EQ(b.owner(), &owner);
        ASSERT_EQ(owner.added.size(), 2u);
    }
    Sexy::set_default_image_owner(previous);
    EXPECT_EQ(owner.removed.size(), 2u);
}
