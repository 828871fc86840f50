#pragma once
// The soft coloured outline drawn around (or inside) the opaque part of a picture: hovered objects,
// objects found by their outline and the item in the hand. The outline is a new image built from
// the picture; callers show it at the picture's position plus the returned offset.
#include "sexy/Color.h"
#include "tovak/Point2.h"

#include <memory>
#include <string>

namespace Sexy {
class Image;
class MemoryImage;
} // namespace Sexy

namespace tovak::popcap {
class PopCapPropertyHolder;
}

namespace tovak::popcap_game {

// Contour types.
enum ContourType : int { contour_inside = 0, contour_outside = 1, contour_both = 2 };

// "inside" 0, "outside" 1, any other text 2 (the comparison is exact).
int contour_type_from_text(const std::string& text);

// The five settings of a contour node: "color", "min_alpha", "depth", "colorize_min_alpha",
// "contour_type" (offered as "inside; outside; both" to the live property editor).
struct ContourSettings {
    Sexy::Color color{255, 200, 100, 255};
    int min_alpha = 150;
    int depth = 10;
    bool colorize_min_alpha = true;
    int type = contour_outside;
};
ContourSettings read_contour_settings(popcap::PopCapPropertyHolder& holder);

// 2r x 2r pixels centred on the corner (r, r): the colour's red, green and blue with alpha falling
// from 255 at the centre to 0 at distance r. Radius 0 gives a 0 x 0 image.
std::shared_ptr<Sexy::MemoryImage> create_glow_disc(const Sexy::Color& color, unsigned radius);

// The outline of the picture's pixels at or above min_alpha, depth pixels wide. For outside and
// both the image is larger by depth on every side and the offset (when given) receives its
// top-left corner relative to the picture's, in displayed pixels; for inside the offset is left
// alone. A sub-image gives a sub-image of the outline shown at the picture's scale.
std::shared_ptr<Sexy::Image> create_contour_image(Sexy::Image& source, const Sexy::Color& color, int type,
                                                  uint8_t min_alpha, unsigned depth, bool colorize,
                                                  math::Point2<float>* offset = nullptr);
std::shared_ptr<Sexy::Image> create_contour_image(Sexy::Image& source, const ContourSettings& settings,
                                                  math::Point2<float>* offset = nullptr);

} // namespace tovak::popcap_game
