#pragma once
// Pictures written to files the player chose: the format follows the name's extension (".png";
// ".jpg" and ".jpeg" at quality 80; letter case ignored) and every pixel is written opaque.
#include <string>

namespace Sexy {
class Image;
}

namespace tovak::popcap {

// Creates the missing folders of the path and writes the picture's pixels there with alpha 255.
// False, with a log line, when the picture has no pixels, the extension names no format we write,
// or the writer fails; a failed write leaves no file behind (an existing one stays).
bool save_image_file(Sexy::Image& image, const std::string& path);

} // namespace tovak::popcap
