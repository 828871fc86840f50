#include "sexy/Image.h"

namespace Sexy {

Image::~Image() = default;

void Image::FillRect(const Rect&, const Color&, int) {}
void Image::ClearRect(const Rect&, const Color&) {}
void Image::Blt(Image*, int, int, const Rect&, const Color&, int) {}
void Image::StretchBlt(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}

} // namespace Sexy
