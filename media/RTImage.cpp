/*
 * Lets drawing be redirected into a texture and its pixels be read back. begin_draw saves the
 * device's target, depth surface, viewport and blend states and binds the texture; end_draw puts
 * them back, so the two must be paired, with mDrawing telling whether a pair is open. Reading goes
 * through a system-memory copy that lock fills and unlock lets go. The Direct3D pointers are raw
 * references owned by the object and given up in drop_d3d, while a clear asked for outside drawing
 * waits for the next begin_draw.
 */
#include "media/RTImage.h"

#include <cstring>

#include "d3d/CheckDXError.h"
#include "d3d/ImageTextures.h"
#include "d3d/Surface.h"
#include "media/D3DInterface.h"
#include "media/ImageLock.h"
#include "media/RenderStates_local.h"

namespace Sexy {

using detail::depth_stencil_of;

using namespace detail;

namespace {

template <typename T>
void release(T*& p)
{
    // Nulling the pointer makes a second call harmless and lets the null tests elsewhere show what
    // is still held.
    if (p) {
        p->Release();
        p = nullptr;
    }
}

} // namespace

RTImage::RTImage(D3DInterface* renderer) : D3DImage(renderer)
{
    mPremultiplied = true;
    mRenderTargetDrawing = true;
}

RTImage::~RTImage()
{
    // Not release_d3d, which would also set up the pixel copy again for an object about to vanish.
    drop_d3d();
    if (mRenderer) {
        mRenderer->remove_render_target(*this);
        mRenderer->remove_image_textures(*this);
    }
}

void RTImage::set_size(int width, int height)
{
    if (!mRenderer || !mRenderer->has_device() || width <= 0 || height <= 0)
        return;
    // The open drawing refers to the old texture's surface, so the device gets its former target
    // back before that texture is released.
    if (mDrawing)
        end_draw();
    if (mTextures)
        mRenderer->remove_image_textures(*this);
    release(mTexture);
    mTexture = mRenderer->device().create_direct3d_texture(static_cast<UINT>(width), static_cast<UINT>(height),
                                                           D3DFMT_A8R8G8B8, 1, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
    mViewport = D3DVIEWPORT9{0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0.0f, 1.0f};
    // The pixel copy is made when the target is first read back.
    ExtendedMemoryImage::create_without_bits(width, height);
    if (mTexture)
        mRenderer->add_render_target(*this);
    mDrawing = false;
    mUntouched = mTexture != nullptr; // a new texture holds transparent black already
}

void RTImage::set_viewport(int x, int y, int width, int height, float min_z, float max_z)
{
    if (!mRenderer || !mRenderer->has_device() || !mTexture)
        return;
    // Each value is clamped by itself: x = -10 with width 50 gives 0 and 50, not 40. The result is
    // kept for later begin_draw calls as well as applied now.
    mViewport = D3DVIEWPORT9{static_cast<DWORD>(std::max(x, 0)),
                             static_cast<DWORD>(std::max(y, 0)),
                             static_cast<DWORD>(std::max(width, 0)),
                             static_cast<DWORD>(std::max(height, 0)),
                             min_z,
                             max_z};
    mRenderer->device().set_viewport(mViewport);
}

void RTImage::begin_draw(Graphics3D* g)
{
    if (mDrawing || !mRenderer || !mRenderer->has_device())
        return;
    // After release_d3d the size is still known, so the texture is made again on first use.
    if (!mTexture)
        set_size(mWidth, mHeight);
    // GetSurfaceLevel adds a reference, which end_draw or drop_d3d releases.
    if (!mTexture || FAILED(mTexture->GetSurfaceLevel(0, &mSurface)))
        return;
    tovak::g::d3d::Device& d = mRenderer->device();
    // Read before the target changes, because Direct3D 9 resets the viewport to the full size of a
    // newly set target. For the same reason mViewport is applied after it.
    d.get_viewport(mSavedViewport);
    mSavedTarget = d.get_render_target(0);
    mSavedDepth = depth_stencil_of(d);
    d.set_render_target(mSurface, nullptr);
    d.set_viewport(mViewport);
    mRenderer->setup_draw_state(g);
    mRenderer->begin_scene();
    // Must wait until the target is bound. Without rectangles, the clear covers the viewport just
    // set, filling it with transparent black.
    if (mClearPending) {
        d.clear(0, nullptr, D3DCLEAR_TARGET, 0, 0, 1.0f);
        mClearPending = false;
    }
    // Taken after setup_draw_state, so end_draw restores the values that call left behind.
    mSavedSeparateAlpha = d.render_state(D3DRS_SEPARATEALPHABLENDENABLE);
    mSavedAlphaOp = d.render_state(D3DRS_BLENDOPALPHA);
    mSavedBlendOp = d.render_state(D3DRS_BLENDOP);
    mSavedDestAlpha = d.render_state(D3DRS_DESTBLENDALPHA);
    mSavedSrcAlpha = d.render_state(D3DRS_SRCBLENDALPHA);
    mUntouched = false;
    // Alpha is blended apart from colour as source + destination * (1 - source), so coverage adds
    // up: 0.5 drawn over 0.5 gives 0.75.
    rs(d, D3DRS_SEPARATEALPHABLENDENABLE, DWORD(1));
    rs(d, D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD);
    rs(d, D3DRS_DESTBLENDALPHA, D3DBLEND_INVSRCALPHA);
    rs(d, D3DRS_SRCBLENDALPHA, D3DBLEND_ONE);
    rs(d, D3DRS_BLENDOP, mBlendOp);
    mDrawing = true;
}

void RTImage::end_draw()
{
    if (!mDrawing || !mRenderer || !mRenderer->has_device())
        return;
    tovak::g::d3d::Device& d = mRenderer->device();
    rs(d, D3DRS_SEPARATEALPHABLENDENABLE, mSavedSeparateAlpha);
    rs(d, D3DRS_BLENDOPALPHA, mSavedAlphaOp);
    rs(d, D3DRS_BLENDOP, mSavedBlendOp);
    rs(d, D3DRS_DESTBLENDALPHA, mSavedDestAlpha);
    rs(d, D3DRS_SRCBLENDALPHA, mSavedSrcAlpha);
    mRenderer->end_scene();
    // Target first, viewport second, since setting the target would overwrite the viewport.
    d.set_render_target(mSavedTarget.get(), mSavedDepth.get());
    d.set_viewport(mSavedViewport);
    release(mSurface);
    mSavedTarget.reset();
    mSavedDepth.reset();
    mContentsChanged = true;
    bits_changed();
    mDrawing = false;
}

void RTImage::clear()
{
    if (mUntouched)
        return; // nothing drawn since the texture was made: it is clear
    if (mDrawing && mSurface && mRenderer && mRenderer->has_device()) {
        mRenderer->device().clear(0, nullptr, D3DCLEAR_TARGET, 0, 0, 1.0f);
        bits_changed();
        return;
    }
    // The texture is not the bound target now, so the request is only noted; the old contents stay
    // until begin_draw carries it out.
    mClearPending = true;
}

void RTImage::lock(Lock& lock)
{
    if (!mRenderer || !mRenderer->has_device() || !mTexture) {
        ExtendedMemoryImage::lock(lock);
        return;
    }
    const Rect& r = lock.rect;
    // One surface can be locked at a time; a second request returns without touching the lock,
    // which get_bits detects through locked().
    if (!rect_inside(r, mWidth, mHeight) || mLockedSurface)
        return;
    tovak::g::d3d::Device& d = mRenderer->device();
    // GetRenderTargetData copies only into system memory. The texture is kept for later locks.
    if (!mReadBack)
        mReadBack = d.create_direct3d_texture(static_cast<UINT>(mWidth), static_cast<UINT>(mHeight), D3DFMT_A8R8G8B8, 1,
                                              0, D3DPOOL_SYSTEMMEM);
    if (!mReadBack)
        return;
    IDirect3DSurface9* target = nullptr;
    if (FAILED(mTexture->GetSurfaceLevel(0, &target)))
        return;
    IDirect3DSurface9* copy = nullptr;
    if (FAILED(mReadBack->GetSurfaceLevel(0, &copy))) {
        target->Release();
        return;
    }
    const bool copied = !CheckDXError(d.device_p()->GetRenderTargetData(target, copy), "");
    target->Release();
    D3DLOCKED_RECT locked{};
    // RECT holds edges, not sizes: x = 10 with width 20 gives left 10, right 30.
    RECT rect{r.mX, r.mY, r.mX + r.mWidth, r.mY + r.mHeight};
    if (!copied || FAILED(copy->LockRect(&locked, &rect, D3DLOCK_READONLY))) {
        copy->Release();
        return;
    }
    // Hands the reference over to unlock. The lock is read-only and nothing is copied back, so
    // changes to these pixels do not reach the render target.
    mLockedSurface = copy;
    lock.bits = locked.pBits;
    lock.pitch = locked.Pitch;
}

void RTImage::unlock(Lock& lock)
{
    // No held surface means there is nothing of Direct3D's to unlock, so the call belongs to the
    // pixel copy.
    if (!mLockedSurface) {
        ExtendedMemoryImage::unlock(lock);
        return;
    }
    CheckDXError(mLockedSurface->UnlockRect(), "");
    release(mLockedSurface);
}

uint32_t* RTImage::get_bits()
{
    uint32_t* bits = ExtendedMemoryImage::get_bits();
    if (!bits || !mRenderer || !mRenderer->has_device() || !mTexture)
        return bits;
    Lock lock(*this, Rect(0, 0, mWidth, mHeight), LOCK_READ_ONLY);
    if (lock.locked()) {
        // Row by row, because the locked surface's pitch may exceed width * 4 while the
        // destination is packed tightly.
        for (int y = 0; y < mHeight; ++y)
            std::memcpy(bits + static_cast<size_t>(y) * mWidth, lock.row(y), static_cast<size_t>(mWidth) * 4);
    }
    return bits;
}

Color RTImage::pixel_at(int x, int y)
{
    if (mTexture)
        return pixel_through_lock(*this, x, y);
    return ExtendedMemoryImage::pixel_at(x, y);
}

void RTImage::release_d3d()
{
    // Must be noted first, as drop_d3d sets mTexture to null.
    const bool had_texture = mTexture != nullptr;
    drop_d3d();
    // What was drawn went with the texture; the pixel copy follows.
    if (had_texture && mWidth > 0 && mHeight > 0)
        ExtendedMemoryImage::Create(mWidth, mHeight);
}

void RTImage::drop_d3d()
{
    // A locked surface has to be unlocked before its last reference goes. The saved target and
    // depth surface are dropped without being bound again, and with mDrawing false a later
    // end_draw does nothing. Direct3D 9 requires default-pool resources like mTexture to be
    // released before a device reset.
    if (mLockedSurface) {
        CheckDXError(mLockedSurface->UnlockRect(), "");
        release(mLockedSurface);
    }
    release(mSurface);
    mSavedTarget.reset();
    mSavedDepth.reset();
    release(mReadBack);
    release(mTexture);
    mDrawing = false;
}

} // namespace Sexy
