#pragma once
// Writing framework images to files through the image library's writers. The image is read
// through a read-only lock (an atlas sub-image reads its rectangle of the atlas); the folders of
// the path are created. False when the image cannot be locked or the file cannot be written.
#include <string>

namespace Sexy {

class Image;

// Baseline JPEG at quality 80; alpha is dropped.
bool write_image_jpeg(Image& image, const std::string& path);
// PNG with alpha.
bool write_image_png(Image& image, const std::string& path);

} // namespace Sexy
