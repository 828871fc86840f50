// The 3 x 3 box blur, on memory images reached directly and through their locks.
#include "tovak/popcap/gui/ImageBlur.h"

#include "media/ExtendedMemoryImage.h"

#include "sexy/MemoryImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace tovak::popcap;

namespace {

template <class Image>
std::unique_ptr<Image> image_of(int w, int h, const std::vector<uint32_t>& pixels)
{
    auto m = std::make_unique<Image>();
    m->Create(w, h);
    // Fewer pixels than w * h may be given, even none; the rest keep the value they have after
    // Create().
    for (size_t i = 0; i < pixels.size(); ++i)
        m->GetBits()[i] = pixels[i];
    return m;
}

template <class Image>
std::vector<uint32_t> pixels_of(Image& image)
{
    const uint32_t* p = image.GetBits();
    return std::vector<uint32_t>(p, p + image.GetWidth() * image.GetHeight());
}

template <class T>
struct ImageBlur : ::testing::Test {};
using ImageKinds = ::testing::Types<Sexy::MemoryImage, Sexy::ExtendedMemoryImage>; // direct and locked
// Every typed test below runs once for each kind of image, so both ways to the pixels must give
// equal results.
TYPED_TEST_SUITE(ImageBlur, ImageKinds);

TYPED_TEST(ImageBlur, AveragesTheNeighboursInsideTheImage)
{
    const uint32_t k = 0xFF000000, white = 0xFFFFFFFF;
    auto source = image_of<TypeParam>(3, 3, {k, k, k, k, white, k, k, k, k});
    auto out = image_of<TypeParam>(3, 3, {});
    blur_image(*source, *out);
    // Only neighbours inside the image count, and fractions are cut off: 255 / 4 = 63 in a corner,
    // 255 / 6 = 42 at an edge, 255 / 9 = 28 in the centre.
    const uint32_t corner = 0xFF3F3F3F, edge = 0xFF2A2A2A, centre = 0xFF1C1C1C; // 63, 42, 28
    EXPECT_EQ(pixels_of(*out), (std::vector<uint32_t>{corner, edge, corner, edge, centre, edge, corner, edge, corner}));

    // Channels apart, alpha dropped; in place.
    auto row = image_of<TypeParam>(3, 1, {0x00FF0000, 0x8000FF00, 0x100000FF});
    // Source and destination are the same image, so the blur must still use the old value of a
    // pixel it has already replaced. The middle needs all three old colours: 255 / 3 = 85, or
    // 0x55, in each channel.
    blur_image(*row, *row);
    EXPECT_EQ(pixels_of(*row), (std::vector<uint32_t>{0xFF7F7F00, 0xFF555555, 0xFF007F7F}));

    // The only neighbour is the pixel itself, so just the alpha changes.
    auto one = image_of<TypeParam>(1, 1, {0x40123456});
    blur_image(*one, *one);
    EXPECT_EQ(pixels_of(*one), std::vector<uint32_t>{0xFF123456});
}

TYPED_TEST(ImageBlur, ADestinationOfAnotherSizeIsLeftAlone)
{
    auto source = image_of<TypeParam>(2, 2, {0xFFFFFFFF, 0, 0, 0});
    // One row taller than the source; its pixels must stay zero, with not even the common part
    // written.
    auto out = image_of<TypeParam>(2, 3, {});
    blur_image(*source, *out);
    EXPECT_EQ(pixels_of(*out), std::vector<uint32_t>(6, 0));
}

} // namespace
