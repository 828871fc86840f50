#pragma once
// A render target: a Direct3D texture the game draws into between begin_draw and end_draw, that
// draws like any image, reads back into pixels and is made again, empty, after a device loss.
// Its pixels count as premultiplied: its alpha channel accumulates coverage while drawing.
#include <memory>

#include "d3d9/d3d9.h"
#include "media/D3DImage.h"

namespace tovak::g::d3d {
class Surface;
}

namespace Sexy {

class RTImage : public D3DImage {
public:
    explicit RTImage(D3DInterface* renderer = nullptr);
    ~RTImage() override;

    // With a device: makes the texture, sets the viewport and registers with the renderer; the
    // pixel copy is made (cleared) when first read.
    void set_size(int width, int height);
    void Create(int width, int height) override { set_size(width, height); }
    void set_viewport(int x, int y, int width, int height, float min_z, float max_z);
    void begin_draw(Graphics3D* g) override;
    void end_draw() override;
    bool ready_to_draw() override { return mTexture != nullptr; }
    bool drawing_open() override { return mDrawing; }
    // Clears now while drawn into, else at the next begin_draw.
    void clear();
    // The target's pixels, read back when it has a texture.
    uint32_t* get_bits();
    uint32_t* GetBits() override { return get_bits(); }
    Color pixel_at(int x, int y) override;
    void lock(Lock& lock) override;
    void unlock(Lock& lock) override;
    // Releases every Direct3D object; the contents are gone (the pixels read as cleared).
    void release_d3d();

    IDirect3DTexture9* texture() const { return mTexture; }
    IDirect3DTexture9* target_texture() const override { return mTexture; }
    bool drawing() const { return mDrawing; }
    bool clear_pending() const { return mClearPending; }
    bool contents_changed() const { return mContentsChanged; }
    DWORD mBlendOp = D3DBLENDOP_ADD;

private:
    void drop_d3d();

    IDirect3DTexture9* mTexture = nullptr;
    IDirect3DTexture9* mReadBack = nullptr;
    D3DVIEWPORT9 mViewport{};
    D3DVIEWPORT9 mSavedViewport{};
    std::shared_ptr<tovak::g::d3d::Surface> mSavedTarget, mSavedDepth;
    IDirect3DSurface9* mSurface = nullptr;
    IDirect3DSurface9* mLockedSurface = nullptr;
    DWORD mSavedSeparateAlpha = 0, mSavedAlphaOp = 1, mSavedBlendOp = 0;
    DWORD mSavedDestAlpha = DWORD(-1), mSavedSrcAlpha = DWORD(-1);
    bool mClearPending = false;
    bool mContentsChanged = false;
    bool mDrawing = false;
    bool mUntouched = false; // a new texture not drawn into yet
};

} // namespace Sexy
