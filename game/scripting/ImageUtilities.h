#pragma once
// Pixel tests on framework images and the loading of a picture file into a memory image.
#include "tovak/Point2.h"

#include <memory>
#include <string>

namespace Sexy {
class Image;
class MemoryImage;
} // namespace Sexy

namespace tovak::popcap {

// Inside the image and opaque there as the image decides (an atlas sub-image asks its parent).
bool image_hit_test(Sexy::Image* image, const math::Point2<int>& point);
// Outside the image, or a pixel whose alpha is below 255 (no image: true).
bool is_pixel_not_opaque(Sexy::Image* image, const math::Point2<int>& point);
// The picture file's pixels in a new memory image named after the path, packed when the
// application packs its images; empty when the file cannot be read.
std::shared_ptr<Sexy::MemoryImage> load_memory_image(const std::string& path);

} // namespace tovak::popcap
