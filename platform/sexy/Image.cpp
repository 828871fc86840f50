#include "sexy/Image.h"

namespace Sexy {

Image::~Image() = default;

void Image::FillRect(const Rect&, const Color&, int) {}
void Image::ClearRect(const Rect&, const Color&) {}
void Image::Blt(Image*, int, int, const Rect&, const Color&, int) {}
void Image::StretchBlt(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}
void Image::DrawLine(double, double, double, double, const Color&, int) {}
void Image::DrawLineAA(double, double, double, double, const Color&, int) {}
void Image::FillScanLinesWithCoverage(const Span*, int, const Color&, int, const uint8_t*, int, int, int, int) {}

} // namespace Sexy
