#pragma once
// Free functions on the pixels of framework images: a grey copy, an alpha mask, pixel-precise
// overlap and cover tests between pictures and against a playing 3-D animation, and the writer of
// an opacity-map file. Pixels are 32-bit ARGB read through locks.
#include "tovak/Point2.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Sexy {
class AlphaRunMap;
class Image;
class MemoryImage;
} // namespace Sexy

namespace tovak::popcap::a3d {
class AnimationRender;
}

namespace tovak::popcap_game {

// Each channel moves toward the pixel's grey ((R + G + B) / 3, rounded) by the amount; 1 gives the
// grey itself. Other amounts clamp each channel into 0..255.
std::shared_ptr<Sexy::MemoryImage> create_grayscale_image(Sexy::Image& source, float amount);

// Alpha-mask modes: multiply, add (saturating), subtract (floored at 0), replace.
enum AlphaMaskMode : int { alpha_mask_mul = 0, alpha_mask_add = 1, alpha_mask_sub = 2, alpha_mask_rep = 3 };
// "mul", "add", "sub", "rep"; -1 for another name.
int alpha_mask_mode(const std::string& name);
// Changes the target's alpha where the mask placed at `at` overlaps it; colours stay.
void apply_alpha_mask(Sexy::Image& target, Sexy::Image& mask, const math::Point2<int>& at, int mode);

// Whether some sampled screen pixel is at or above the threshold in both scaled pictures; the
// pictures cover half-open rectangles, sampled every `step` pixels (0 counts as 1).
bool images_overlap(Sexy::Image& a, const math::Point2<int>& a_at, float a_scale_x, float a_scale_y, Sexy::Image& b,
                    const math::Point2<int>& b_at, float b_scale_x, float b_scale_y, uint8_t threshold, uint8_t step);

// Whether every opaque pixel of B sampled every 8 pixels lies on an opaque pixel of A. B must lie
// inside A; with clipping only its part on the screen counts.
bool image_covers_image(Sexy::Image& a, const math::Point2<int>& a_at, Sexy::Image& b, const math::Point2<int>& b_at,
                        uint8_t threshold, bool clip_to_screen);

// Whether an opaque pixel of the picture, sampled every 8 pixels, lies on the playing animation.
bool image_hits_animation(Sexy::Image& image, const math::Point2<int>& at,
                          const popcap::a3d::AnimationRender& animation, uint8_t threshold);

// Writes the map as an object stream file (a 32-bit 0, width, height, the runs), making the
// missing folders of the path.
void save_opacity_map(const std::string& path, const Sexy::AlphaRunMap& map);

} // namespace tovak::popcap_game
