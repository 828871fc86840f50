/*
 * Pixel queries check the image pointer and the bounds before they touch a pixel, and a loader
 * copies a decoded picture into a new shared memory image.
 */
#include "game/scripting/ImageUtilities.h"

#include "media/ExtendedMemoryImage.h"
#include "media/ImageLoader.h"
#include "resources/ResourceImage.h"

#include <algorithm>

namespace tovak::popcap {

namespace {
bool inside(const Sexy::Image& image, const math::Point2<int>& p)
{
    // Half-open bounds: an image 64 wide accepts x from 0 to 63 and refuses 64.
    return p.x() >= 0 && p.y() >= 0 && p.x() < image.mWidth && p.y() < image.mHeight;
}
} // namespace

bool image_hit_test(Sexy::Image* image, const math::Point2<int>& point)
{
    return image && inside(*image, point) && image->is_opaque_at(point.x(), point.y());
}

bool is_pixel_not_opaque(Sexy::Image* image, const math::Point2<int>& point)
{
    // A missing image or an outside point counts as not opaque, and the short circuit keeps
    // get_pixel() within bounds.
    return !image || !inside(*image, point) || image->get_pixel(point.x(), point.y()).mAlpha < 255;
}

std::shared_ptr<Sexy::MemoryImage> load_memory_image(const std::string& path)
{
    const std::unique_ptr<ImageLib::Image> picture = ImageLib::get_image(path);
    if (!picture || !picture->GetBits())
        return {};
    auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
    image->Create(picture->GetWidth(), picture->GetHeight());
    // Create() comes first so that the target has its size. Widening before the multiplication
    // keeps the pixel count from overflowing int.
    std::copy_n(picture->GetBits(), size_t(picture->GetWidth()) * size_t(picture->GetHeight()), image->get_bits());
    image->bits_changed();
    image->mFilePath = path;
    if (Sexy::image_packing())
        image->purge_bits();
    else
        image->mPurge = false;
    return image;
}

} // namespace tovak::popcap
