#pragma once
// An image: a size and the drawing operations that draw onto it. Graphics clips and translates,
// then calls these with rectangles inside the image; an image that has no pixels of its own
// (a renderer's texture or render target) overrides them. The base draws nothing.
#include <algorithm>
#include <cstdint>
#include <string>

#include "sexy/Color.h"
#include "sexy/Rect.h"
#include "sexy/SexyMatrix3.h"

namespace Sexy {

class Graphics;

// A run of pixels of one row: from column mX, mWidth pixels long, on row mY.
struct Span {
    int mY = 0;
    int mX = 0;
    int mWidth = 0;
};

// How drawn pixels meet the destination. Values above these belong to renderers.
enum DrawMode { DRAWMODE_NORMAL = 0, DRAWMODE_ADDITIVE = 1 };

class Image {
public:
    Image() = default;
    virtual ~Image();
    Image(const Image&) = default;
    Image& operator=(const Image&) = default;

    // A lock on the pixels; defined with the image extensions (media/ImageLock.h).
    class Lock;

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }

    // Fills the rectangle with the colour, blended by the draw mode.
    virtual void FillRect(const Rect& rect, const Color& color, int drawMode);
    // Sets every pixel of the rectangle to the colour, alpha included, without blending.
    virtual void ClearRect(const Rect& rect, const Color& color);
    // Draws the source rectangle of an image with its top-left corner at (x, y); the colour
    // multiplies the source (white leaves it unchanged).
    virtual void Blt(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode);
    // Draws the source rectangle stretched onto the destination rectangle, only inside clip.
    virtual void StretchBlt(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                            const Color& color, int drawMode, bool fastStretch);
    // The same flipped left to right. The base draws a flipped copy of the source's pixels (of a
    // memory image, or read through get_pixel for other images) with Blt and StretchBlt; images of
    // a renderer flip while drawing.
    virtual void BltMirror(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode);
    virtual void StretchBltMirror(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                                  const Color& color, int drawMode, bool fastStretch);
    // The source rectangle centred on the origin, transformed by the matrix and moved by (x, y),
    // only inside clip. The base draws nothing.
    virtual void BltMatrix(Image* image, float x, float y, const SexyMatrix3& matrix, const Rect& clipRect,
                           const Color& color, int drawMode, const Rect& srcRect);
    // A line between two points in the image's pixels, plain and anti-aliased.
    virtual void DrawLine(double startX, double startY, double endX, double endY, const Color& color, int drawMode);
    virtual void DrawLineAA(double startX, double startY, double endX, double endY, const Color& color, int drawMode);
    // Fills the spans with the colour, the alpha of each pixel scaled by its coverage (0..255):
    // coverage holds coverWidth x coverHeight values, row after row, for the pixels from
    // (coverX, coverY); pixels outside it are not covered. Without coverage every pixel is covered.
    virtual void FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                           const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                           int coverHeight);

    // Hooks of the image extensions (media/). The defaults are those of an image without pixels:
    // every lock fails (no address) and pixels read as transparent black.
    virtual void lock(Lock&) {}   // the root of an atlas chain hands out its pixels
    virtual void unlock(Lock&) {} // called only for a lock that got an address
    virtual Color pixel_at(int, int) { return Color(0, 0, 0, 0); }
    virtual bool is_opaque_at(int x, int y) { return get_pixel(x, y).mAlpha > 0; }
    virtual int memory_size() const
    {
        return mParent ? 88 : static_cast<int>(mFilePath.size()) + mWidth * mHeight * 4 + 89;
    }

    // The colour at a point: a sub-image maps the point into its parent, an image without parent
    // clamps it into itself and answers with pixel_at. Chains deeper than MAX_PARENT_DEPTH (a cycle
    // of links) read transparent black.
    static constexpr int MAX_PARENT_DEPTH = 32;
    Color get_pixel(int x, int y)
    {
        Image* image = this;
        for (int depth = 0; image->mParent; ++depth) {
            if (depth == MAX_PARENT_DEPTH)
                return Color(0, 0, 0, 0);
            int rx = image->mWidth ? image->mRegionWidth / image->mWidth : 0;
            int ry = image->mHeight ? image->mRegionHeight / image->mHeight : 0;
            x = to_int_clamped(static_cast<float>(int64_t(rx) * x) + image->mOffsetX);
            y = to_int_clamped(static_cast<float>(int64_t(ry) * y) + image->mOffsetY);
            image = image->mParent;
        }
        if (image->mWidth <= 0 || image->mHeight <= 0)
            return Color(0, 0, 0, 0);
        return image->pixel_at(std::clamp(x, 0, image->mWidth - 1), std::clamp(y, 0, image->mHeight - 1));
    }

    // A mapped coordinate truncated to int, clamped to int's range (the root clamps it again).
    static int to_int_clamped(float v)
    {
        if (!(v > -2147483648.0f))
            return INT32_MIN;
        if (v >= 2147483648.0f)
            return INT32_MAX;
        return static_cast<int>(v);
    }

    int mWidth = 0;
    int mHeight = 0;
    std::string mFilePath; // the file the image came from; empty for images made in memory
    int mNumRows = 1;      // the grid of animation frames the image holds
    int mNumCols = 1;

    // An atlas sub-image shows the region at the offset of its parent; null for an ordinary image.
    Image* mParent = nullptr;
    int mOffsetX = 0;
    int mOffsetY = 0;
    int mRegionWidth = 0;
    int mRegionHeight = 0;
    bool mUsed = false;            // set whenever the image is drawn as a source
    Graphics* mGraphics = nullptr; // the graphics drawing on this image at the moment
    bool mPremultiplied = false;   // the pixels carry premultiplied alpha
};

} // namespace Sexy
