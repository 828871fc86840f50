#pragma once
// An image: a size and the drawing operations that draw onto it. Graphics clips and translates,
// then calls these with rectangles inside the image; an image that has no pixels of its own
// (a renderer's texture or render target) overrides them. The base draws nothing.
#include <string>

#include "sexy/Color.h"
#include "sexy/Rect.h"

namespace Sexy {

// How drawn pixels meet the destination. Values above these belong to renderers.
enum DrawMode { DRAWMODE_NORMAL = 0, DRAWMODE_ADDITIVE = 1 };

class Image {
public:
    Image() = default;
    virtual ~Image();
    Image(const Image&) = default;
    Image& operator=(const Image&) = default;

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

    int mWidth = 0;
    int mHeight = 0;
    std::string mFilePath; // the file the image came from; empty for images made in memory
};

} // namespace Sexy
