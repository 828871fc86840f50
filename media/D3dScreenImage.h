#pragma once
// The screen: it draws into the back buffer, or into an off-screen target of the game's size
// that present stretches into the presentation rectangle when the client area has another size.
#include <memory>

#include "d3d9/d3d9.h"
#include "media/D3DDrawnImage.h"
#include "sexy/Image.h"

namespace tovak::g::d3d {
class Surface;
}

namespace Sexy {

class D3dScreenImage : public D3DDrawnImage<Image> {
public:
    explicit D3dScreenImage(D3DInterface* renderer, bool stretch = false);
    ~D3dScreenImage() override;

    D3DInterface* renderer() const override { return mRenderer; }

    // The game size; the presentation rectangle follows from it and the renderer's client size.
    void set_size(int width, int height);
    void begin_draw(Graphics3D* g) override;
    void end_draw() override;
    bool drawing_open() override { return mDrawDepth > 0; }
    void copy_to_back_buffer();
    void release_d3d();
    // Left, top, right, bottom in the client area.
    const RECT& presentation() const { return mPresentation; }
    bool stretch() const { return mStretch; }
    bool has_offscreen() const { return mOffscreen != nullptr; }
    static int open_drawings();
    static int most_open_drawings();

    void ClearRect(const Rect& rect, const Color& color) override;
    // Drawn in software into a memory image of the spans' bounds, which is then blitted there.
    void FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                   const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                   int coverHeight) override;
    Color pixel_at(int x, int y) override;

private:
    RECT mPresentation{};
    bool mStretch = false;
    D3DInterface* mRenderer = nullptr;
    IDirect3DTexture9* mOffscreen = nullptr;
    IDirect3DSurface9* mSurface = nullptr;
    D3DVIEWPORT9 mOffscreenViewport{};
    D3DVIEWPORT9 mSavedViewport{};
    std::shared_ptr<tovak::g::d3d::Surface> mSavedTarget, mSavedDepth;
    int mClientWidth = 0, mClientHeight = 0;
    int mDrawDepth = 0;
};

} // namespace Sexy
