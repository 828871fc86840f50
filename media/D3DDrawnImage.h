#pragma once
// A framework image drawn on through the renderer: the fills, lines and blits of the image class
// it extends go to the draw target's paths. The renderer's images (texture images, render targets,
// the screen) are made of it over the image class each one extends.
#include "media/D3DDrawTarget.h"

namespace Sexy {

template <class BaseImage>
class D3DDrawnImage : public BaseImage, public D3DDrawTarget {
public:
    using BaseImage::BaseImage;

    Image& target_image() override { return *this; }

    void FillRect(const Rect& rect, const Color& color, int drawMode) override
    {
        draw_fill_rect(rect, color, drawMode);
    }
    // Both are the renderer's one-pixel line.
    void DrawLine(double startX, double startY, double endX, double endY, const Color& color, int drawMode) override
    {
        draw_line(startX, startY, endX, endY, color, drawMode);
    }
    void DrawLineAA(double startX, double startY, double endX, double endY, const Color& color, int drawMode) override
    {
        draw_line(startX, startY, endX, endY, color, drawMode);
    }
    void Blt(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override
    {
        draw_blt(image, x, y, srcRect, color, drawMode);
    }
    void StretchBlt(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clipRect, const Color& color,
                    int drawMode, bool fastStretch) override
    {
        draw_stretch_blt(image, destRect, srcRect, clipRect, color, drawMode, fastStretch, false);
    }
    void BltMirror(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override
    {
        draw_blt_mirror(image, x, y, srcRect, color, drawMode);
    }
    void StretchBltMirror(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                          const Color& color, int drawMode, bool fastStretch) override
    {
        draw_stretch_blt(image, destRect, srcRect, clipRect, color, drawMode, fastStretch, true);
    }
    // Filtered when the graphics drawing on the image blends linearly.
    void BltMatrix(Image* image, float x, float y, const SexyMatrix3& matrix, const Rect& clipRect, const Color& color,
                   int drawMode, const Rect& srcRect) override
    {
        draw_blt_matrix(image, x, y, matrix, clipRect, color, drawMode, srcRect, linear_blend());
    }
};

} // namespace Sexy
