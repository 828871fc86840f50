#pragma once
#include <cstdint>

// Grey copies of images for covered screens, and images drawn with an opacity.
namespace Sexy {
class Graphics;
class Image;
class MemoryImage;
} // namespace Sexy

namespace tovak::popcap {

// Grey of a pixel: trunc(0.3 R + 0.6 G + 0.1 B) in all three channels, alpha kept.
uint32_t grey_pixel(uint32_t argb);
// Every pixel becomes trunc(0.3 R + 0.6 G + 0.1 B) in red, green and blue, alpha kept.
void make_greyscale(Sexy::MemoryImage& image);
// Draws the image at (x, y) in white with that alpha; the graphics' colour and colourising stay.
void draw_with_alpha(Sexy::Graphics& g, Sexy::Image* image, int x, int y, int alpha);

} // namespace tovak::popcap
