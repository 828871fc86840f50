/*
 * Turns pixels grey in place and draws images at a chosen opacity, borrowing the graphics' colour
 * state for one call.
 */
#include "tovak/popcap/Greyscale.h"

#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"

#include <cstdint>

namespace tovak::popcap {

uint32_t grey_pixel(uint32_t p)
{
    const float r = float((p >> 16) & 0xFF), g = float((p >> 8) & 0xFF), b = float(p & 0xFF);
    // For red 100, green 50 and blue 205 the sum is 80.5, cut to 80.
    const uint32_t grey = uint32_t(0.6f * g + 0.3f * r + 0.1f * b);
    return (p & 0xFF000000u) | grey << 16 | grey << 8 | grey;
}

void make_greyscale(Sexy::MemoryImage& image)
{
    uint32_t* bits = image.GetBits();
    if (!bits)
        return;
    const size_t count = size_t(image.GetWidth()) * size_t(image.GetHeight());
    for (size_t i = 0; i < count; ++i)
        bits[i] = grey_pixel(bits[i]);
    image.BitsChanged();
}

void draw_with_alpha(Sexy::Graphics& g, Sexy::Image* image, int x, int y, int alpha)
{
    const Sexy::Color color = g.GetColor();
    const bool colorize = g.GetColorizeImages();
    // White leaves the image's own colours as they are, so only the alpha shows.
    g.SetColor(Sexy::Color(255, 255, 255, alpha));
    g.SetColorizeImages(true);
    g.DrawImage(image, x, y);
    g.SetColor(color);
    g.SetColorizeImages(colorize);
}

} // namespace tovak::popcap
