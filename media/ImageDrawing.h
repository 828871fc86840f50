#pragma once
// Drawing an image through a graphics with an alpha, a colour, a draw mode, a scale, a rotation,
// a matrix or a temporary clip rectangle. Each call puts the graphics' draw mode, colourising
// flag and colour back (and its clip rectangle, for the clipped ones); nothing is drawn without
// an image or a graphics. The rotated, matrix, quad and float-position calls need a Graphics3D
// (a plain Graphics draws float positions at whole pixels and the others as nothing).
#include <memory>

#include "sexy/Color.h"
#include "sexy/Rect.h"

namespace Sexy {
class Graphics;
class Image;
class MemoryImage;
class ExtendedMemoryImage;
struct SexyMatrix3;
} // namespace Sexy

namespace tovak::popcap {

using Sexy::Color;
using Sexy::Graphics;
using Sexy::Image;
using Sexy::Rect;

void draw_image(Image* image, Graphics* g, int x, int y);
void draw_image(const std::shared_ptr<Image>& image, Graphics* g, int x, int y);
void draw_image_alpha(Image* image, Graphics* g, int x, int y, float alpha, int draw_mode = 0);
void draw_image_colored(Image* image, Graphics* g, int x, int y, const Color& color, int draw_mode = 0);
void draw_image_colored(Image* image, Graphics* g, float x, float y, const Color& color, int draw_mode = 0);
void draw_image_region_colored(Image* image, Graphics* g, float x, float y, const Rect& src, const Color& color,
                               int draw_mode = 0);
void draw_image_stretched(Image* image, Graphics* g, int x, int y, int width, int height);
void draw_image_scaled_colored(Image* image, Graphics* g, int x, int y, const Color& color, float scale_x,
                               float scale_y, int draw_mode = 0);
void draw_image_scaled_alpha(Image* image, Graphics* g, int x, int y, float alpha, float scale_x, float scale_y,
                             int draw_mode = 0);
void draw_image_rotated_colored(Image* image, Graphics* g, float x, float y, const Color& color, float angle,
                                float centre_x, float centre_y, int draw_mode = 0);
void draw_image_rotated_alpha(Image* image, Graphics* g, float x, float y, float alpha, float angle, float centre_x,
                              float centre_y, int draw_mode = 0);
void draw_image_rotated_centered(Image* image, Graphics* g, float x, float y, const Color& color, float angle,
                                 int draw_mode = 0);
void draw_image_rotated_centered_alpha(Image* image, Graphics* g, float x, float y, float alpha, float angle,
                                       int draw_mode = 0);
void draw_image_transformed(Image* image, Graphics* g, float x, float y, float scale_x, float scale_y,
                            const Color& color, int draw_mode = 0);
// Through the matrix (the image centred on its origin), colourised by the colour whatever it is.
void draw_image_matrix_colored(Image* image, Graphics* g, const Sexy::SexyMatrix3& matrix, const Color& color,
                               int draw_mode = 0);
// Corners p0..p3 take the texture corners (0, 0), (1, 0), (1, 1), (0, 1).
void draw_image_quad(Image* image, Graphics* g, const float (&points)[4][2], const Color& color, int draw_mode = 0);
void draw_image_quad_alpha(Image* image, Graphics* g, const float (&points)[4][2], float alpha, int draw_mode = 0);
void draw_image_region_clipped(Image* image, Graphics* g, float x, float y, const Rect& src, const Rect& clip,
                               const Color& color, int draw_mode = 0);
void draw_image_rect_clipped(Image* image, Graphics* g, const Rect& dest, const Rect& src, const Rect& clip,
                             const Color& color, int draw_mode = 0);
void draw_image_region(Image* image, Graphics* g, int x, int y, const Rect& src, const Color& color, int draw_mode = 0);
void draw_image_region_stretched(Image* image, Graphics* g, int x, int y, const Rect& src, const Color& color,
                                 int draw_mode = 0);
void fill_image_rect(Sexy::MemoryImage* image, const Rect& rect, const Color& color);

// The colour of an alpha: (255, 255, 255, truncation of (alpha x 255 + 0.5)).
Color alpha_color(float alpha);

// Hue (a fraction of a turn), saturation and intensity (0..255) of an RGB colour (0..255), and back.
void rgb_to_hsi(double (&hsi)[3], const double (&rgb)[3]);
void hsi_to_rgb(double (&rgb)[3], const double (&hsi)[3]);
// A copy of the image with hue, saturation and intensity shifted; pixels of alpha 0 are copied.
std::shared_ptr<Sexy::ExtendedMemoryImage> adjust_hsi(Image* image, double hue_shift, double saturation_shift,
                                                      double intensity_shift);

} // namespace tovak::popcap
