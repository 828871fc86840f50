/*
 * Provides the base image's drawing operations, which do nothing except for the two mirrored
 * draws. Those build a temporary flipped copy of the source and pass it to the virtual Blt or
 * StretchBlt, so an image that overrides just these two gets mirroring as well.
 */
#include "sexy/Image.h"

#include "sexy/MemoryImage.h"

#include <memory>

namespace Sexy {

Image::~Image() = default;

void Image::FillRect(const Rect&, const Color&, int) {}
void Image::ClearRect(const Rect&, const Color&) {}
void Image::Blt(Image*, int, int, const Rect&, const Color&, int) {}
void Image::StretchBlt(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}
namespace {

// The source part of an image copied flipped left to right; empty when nothing of it is inside.
std::unique_ptr<MemoryImage> mirrored_copy(Image* image, const Rect& srcRect)
{
    const Rect src = srcRect.Intersection(Rect(0, 0, image->mWidth, image->mHeight));
    if (src.IsEmpty())
        return nullptr;
    auto copy = std::make_unique<MemoryImage>(src.mWidth, src.mHeight);
    uint32_t* to = copy->GetBits();
    auto* memory = dynamic_cast<MemoryImage*>(image);
    // Pixels are read directly only from a memory image without a parent; an atlas sub-image must
    // go through get_pixel, which maps each point into the parent.
    const uint32_t* from = memory && !image->mParent ? memory->GetBits() : nullptr;
    for (int y = 0; y < src.mHeight; ++y)
        for (int x = 0; x < src.mWidth; ++x) {
            // Columns run backwards: for a source at column 10, 4 wide, x = 0 reads column 13 and
            // x = 3 reads column 10.
            const int sx = src.mX + src.mWidth - 1 - x, sy = src.mY + y;
            to[y * src.mWidth + x] = from ? from[sy * image->mWidth + sx] : image->get_pixel(sx, sy).ToInt();
        }
    copy->BitsChanged();
    return copy;
}

} // namespace

void Image::BltMirror(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode)
{
    // A null image or a source wholly outside it draws nothing. The copy is destroyed on return,
    // so Blt must not keep its pointer.
    if (std::unique_ptr<MemoryImage> copy = image ? mirrored_copy(image, srcRect) : nullptr)
        Blt(copy.get(), x, y, Rect(0, 0, copy->mWidth, copy->mHeight), color, drawMode);
}

void Image::StretchBltMirror(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                             const Color& color, int drawMode, bool fastStretch)
{
    if (std::unique_ptr<MemoryImage> copy = image ? mirrored_copy(image, srcRect) : nullptr)
        StretchBlt(copy.get(), destRect, Rect(0, 0, copy->mWidth, copy->mHeight), clipRect, color, drawMode,
                   fastStretch);
}

void Image::BltMatrix(Image*, float, float, const SexyMatrix3&, const Rect&, const Color&, int, const Rect&) {}

void Image::DrawLine(double, double, double, double, const Color&, int) {}
void Image::DrawLineAA(double, double, double, double, const Color&, int) {}
void Image::FillScanLinesWithCoverage(const Span*, int, const Color&, int, const uint8_t*, int, int, int, int) {}

} // namespace Sexy
