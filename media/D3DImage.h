#pragma once
// A memory image drawn on through the renderer: its drawing operations go to the renderer's
// drawing paths instead of software drawing, and its pixel reads go to its textures while the
// pixel bits are gone.
#include "media/D3DDrawTarget.h"
#include "media/ExtendedMemoryImage.h"

namespace Sexy {

class D3DImage : public ExtendedMemoryImage, public D3DDrawTarget {
public:
    // A null renderer takes the application's.
    explicit D3DImage(D3DInterface* renderer = nullptr);
    ~D3DImage() override;

    D3DInterface* renderer() const override { return mRenderer; }
    Image& target_image() override { return *this; }
    // Takes the application's renderer.
    void rebind_renderer();

    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
    // Both are the renderer's one-pixel line.
    void DrawLine(double startX, double startY, double endX, double endY, const Color& color, int drawMode) override;
    void DrawLineAA(double startX, double startY, double endX, double endY, const Color& color, int drawMode) override;
    void Blt(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
    void StretchBlt(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clipRect, const Color& color,
                    int drawMode, bool fastStretch) override;
    void BltMirror(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
    void StretchBltMirror(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                          const Color& color, int drawMode, bool fastStretch) override;
    void BltMatrix(Image* image, float x, float y, const SexyMatrix3& matrix, const Rect& clipRect, const Color& color,
                   int drawMode, const Rect& srcRect) override;
    bool read_texel(int x, int y, uint32_t& argb) override;

protected:
    D3DInterface* mRenderer = nullptr;
};

} // namespace Sexy
