/*
 * Lets drawing go straight to the current render target, or through an off-screen texture when the
 * game and client sizes differ. set_size fixes both sizes and the presentation rectangle, and
 * begin_draw uses them to decide whether to create the texture. Nested drawings share mDrawDepth:
 * the outermost begin_draw saves the target, depth surface and viewport and switches to the
 * texture, and the matching end_draw restores them. copy_to_back_buffer then stretches the
 * finished texture into the presentation rectangle.
 */
#include "media/D3dScreenImage.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "d3d/CheckDXError.h"
#include "d3d/ImageTextures.h"
#include "d3d/Surface.h"
#include "media/D3DInterface.h"
#include "media/ExtendedMemoryImage.h"
#include "media/Graphics3D.h"
#include "media/RenderStates_local.h"

namespace Sexy {

using detail::depth_stencil_of;

namespace {

// Counts begin_draw calls not yet closed, over all screens together; two nested calls on one
// screen count as 2.
int gOpenDrawings = 0;
int gMostOpenDrawings = 0;

// Takes the pointer by reference and nulls it, so a second call does nothing.
template <typename T>
void release(T*& p)
{
    if (p) {
        p->Release();
        p = nullptr;
    }
}

// One pixel of a render target, read back through a system-memory copy; 0 when it cannot be read.
uint32_t read_target_pixel(IDirect3DDevice9* device, IDirect3DSurface9* target, int x, int y)
{
    D3DSURFACE_DESC desc{};
    if (!device || !target || FAILED(target->GetDesc(&desc)) || x < 0 || y < 0 || UINT(x) >= desc.Width ||
        UINT(y) >= desc.Height)
        return 0;
    // GetRenderTargetData needs a system-memory surface of the target's exact size and format, so
    // the whole target is copied even for one pixel.
    IDirect3DSurface9* copy = nullptr;
    if (FAILED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                   nullptr)))
        return 0;
    uint32_t value = 0;
    D3DLOCKED_RECT locked{};
    // Locking a one-pixel rectangle makes pBits point at that pixel, so no pitch arithmetic is
    // needed.
    RECT r{x, y, x + 1, y + 1};
    if (SUCCEEDED(device->GetRenderTargetData(target, copy)) &&
        SUCCEEDED(copy->LockRect(&locked, &r, D3DLOCK_READONLY))) {
        value = *static_cast<const uint32_t*>(locked.pBits);
        // The X byte of this format has no defined content, so the pixel is made opaque here.
        if (desc.Format == D3DFMT_X8R8G8B8)
            value |= 0xFF000000u;
        copy->UnlockRect();
    }
    copy->Release();
    return value;
}

} // namespace

D3dScreenImage::D3dScreenImage(D3DInterface* renderer, bool stretch) : mStretch(stretch), mRenderer(renderer) {}

D3dScreenImage::~D3dScreenImage() { release_d3d(); }

int D3dScreenImage::open_drawings() { return gOpenDrawings; }
int D3dScreenImage::most_open_drawings() { return gMostOpenDrawings; }

void D3dScreenImage::set_size(int width, int height)
{
    mWidth = std::max(width, 0);
    mHeight = std::max(height, 0);
    // Without a renderer the client area counts as the game size, which makes the scale 1.
    mClientWidth = mRenderer ? mRenderer->client_width() : mWidth;
    mClientHeight = mRenderer ? mRenderer->client_height() : mHeight;
    // An empty game size also takes this path, which keeps the divisions below from dividing by
    // zero.
    if (mStretch || mWidth == 0 || mHeight == 0) {
        mPresentation = RECT{0, 0, mClientWidth, mClientHeight};
        return;
    }
    // The smaller ratio fits the whole picture and centres it between bars. A game of 800x600 in a
    // client area of 1920x1080 gives min(1.8, 2.4) = 1.8, so 1440x1080 at left 240, top 0.
    const float scale = std::min(static_cast<float>(mClientHeight) / static_cast<float>(mHeight),
                                 static_cast<float>(mClientWidth) / static_cast<float>(mWidth));
    const int w = static_cast<int>(static_cast<float>(mWidth) * scale + 0.5f);
    const int h = static_cast<int>(static_cast<float>(mHeight) * scale + 0.5f);
    const int left = (mClientWidth - w) / 2, top = (mClientHeight - h) / 2;
    mPresentation = RECT{left, top, left + w, top + h};
}

void D3dScreenImage::begin_draw(Graphics3D* g)
{
    // Both counters rise before any early return, because end_draw lowers them even when no target
    // was switched.
    gMostOpenDrawings = std::max(gMostOpenDrawings, ++gOpenDrawings);
    if (++mDrawDepth > 1 || !mRenderer || !mRenderer->has_device())
        return;
    tovak::g::d3d::Device& d = mRenderer->device();
    // Once made, the texture stays in use until release_d3d; equal sizes never create one.
    if (!mOffscreen && (mWidth != mClientWidth || mHeight != mClientHeight) && mWidth > 0 && mHeight > 0) {
        mOffscreen = d.create_direct3d_texture(static_cast<UINT>(mWidth), static_cast<UINT>(mHeight), D3DFMT_X8R8G8B8,
                                               1, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
        mOffscreenViewport = D3DVIEWPORT9{0, 0, static_cast<DWORD>(mWidth), static_cast<DWORD>(mHeight), 0.0f, 1.0f};
    }
    // GetSurfaceLevel adds a reference, held in mSurface until the outermost end_draw. A null
    // mSurface there means that nothing was switched.
    if (!mOffscreen || FAILED(mOffscreen->GetSurfaceLevel(0, &mSurface)))
        return;
    d.get_viewport(mSavedViewport);
    mSavedTarget = d.get_render_target(0);
    mSavedDepth = depth_stencil_of(d);
    // Direct3D 9 resets the viewport when render target 0 changes, so the old one is saved before
    // this call and the new one set after it.
    d.set_render_target(mSurface, nullptr);
    d.set_viewport(mOffscreenViewport);
    mRenderer->setup_draw_state(g);
    mRenderer->begin_scene();
}

void D3dScreenImage::end_draw()
{
    // An end without a begin is ignored, so the counters cannot go below zero through it.
    if (mDrawDepth <= 0)
        return;
    --gOpenDrawings;
    if (--mDrawDepth > 0 || !mSurface || !mRenderer || !mRenderer->has_device()) {
        // Reached with a surface when the device is gone: the reference is still dropped, as the
        // next begin_draw would overwrite the pointer.
        if (mDrawDepth == 0)
            release(mSurface);
        return;
    }
    tovak::g::d3d::Device& d = mRenderer->device();
    d.set_render_target(mSavedTarget.get(), mSavedDepth.get());
    d.set_viewport(mSavedViewport);
    mSavedTarget.reset();
    mSavedDepth.reset();
    release(mSurface);
    mRenderer->end_scene();
}

// Call it after the outermost end_draw: while an off-screen drawing is open, target 0 is the
// texture's own surface. Client pixels outside mPresentation are not written.
void D3dScreenImage::copy_to_back_buffer()
{
    if (!mOffscreen || !mRenderer || !mRenderer->has_device())
        return;
    tovak::g::d3d::Device& d = mRenderer->device();
    IDirect3DSurface9* source = nullptr;
    if (CheckDXError(mOffscreen->GetSurfaceLevel(0, &source), ""))
        return;
    std::shared_ptr<tovak::g::d3d::Surface> back = d.get_render_target(0);
    if (back)
        CheckDXError(d.device_p()->StretchRect(source, nullptr, back->surface(), &mPresentation, D3DTEXF_LINEAR), "");
    source->Release();
}

// A render target in D3DPOOL_DEFAULT must be released before the device can be reset. The next
// begin_draw makes the texture again if the sizes still differ.
void D3dScreenImage::release_d3d()
{
    release(mSurface);
    release(mOffscreen);
    mSavedTarget.reset();
    mSavedDepth.reset();
}

void D3dScreenImage::ClearRect(const Rect& rect, const Color& color)
{
    if (!mRenderer || !mRenderer->has_device())
        return;
    const Rect r = rect.Intersection(Rect(0, 0, mWidth, mHeight));
    if (r.IsEmpty())
        return;
    // A clear starts the frame like any drawing, so that present shows it.
    if (!mRenderer->pre_draw(nullptr))
        return;
    // Outside a drawing, the clear opens its own, so that it lands in the off-screen texture when
    // one is used.
    const bool open = mDrawDepth > 0;
    if (!open)
        begin_draw(nullptr);
    // RECT holds exclusive right and bottom edges: x 10, y 20, 30 wide and 40 high becomes {10,
    // 20, 40, 60}.
    const RECT cleared{r.mX, r.mY, r.mX + r.mWidth, r.mY + r.mHeight};
    mRenderer->device().clear(1, &cleared, D3DCLEAR_TARGET, color.ToInt(), 0, 1.0f);
    if (!open)
        end_draw();
}

void D3dScreenImage::FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                               const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                               int coverHeight)
{
    if (!mRenderer || !mRenderer->has_device() || !spans || count <= 0)
        return;
    // The bounds of the spans, kept inside the screen (what lies outside is never drawn).
    int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
    for (int i = 0; i < count; ++i) {
        const Span& s = spans[i];
        if (s.mWidth <= 0)
            continue;
        // The sums are 64-bit because mX + mWidth can pass the int range. If no span has a width,
        // the start values remain and the empty test below returns.
        left = std::min<int64_t>(left, s.mX);
        right = std::max<int64_t>(right, int64_t(s.mX) + s.mWidth);
        top = std::min<int64_t>(top, s.mY);
        bottom = std::max<int64_t>(bottom, int64_t(s.mY) + 1);
    }
    left = std::max<int64_t>(left, 0);
    top = std::max<int64_t>(top, 0);
    right = std::min<int64_t>(right, mWidth);
    bottom = std::min<int64_t>(bottom, mHeight);
    if (right <= left || bottom <= top)
        return;
    const Rect box(int(left), int(top), int(right - left), int(bottom - top));

    // The caller's spans are const, so a copy is shifted to the box's origin. The coverage origin
    // moves by the same amount: with the box at 100 and coverX 90, pixel 105 reads coverage column
    // 15 before and after.
    std::vector<Span> moved(spans, spans + count);
    for (Span& s : moved) {
        s.mX -= box.mX;
        s.mY -= box.mY;
    }
    // The spans go onto transparent black in normal mode, so the image holds the colour with the
    // covered alpha; the blit applies the draw mode, as a fill of that colour would.
    ExtendedMemoryImage covered(mRenderer);
    covered.Create(box.mWidth, box.mHeight);
    covered.mTextureFlags = texture_prefer_8888;
    covered.MemoryImage::FillScanLinesWithCoverage(moved.data(), count, color, DRAWMODE_NORMAL, coverage,
                                                   coverX - box.mX, coverY - box.mY, coverWidth, coverHeight);
    covered.analyze_pixels();
    draw_blt(&covered, box.mX, box.mY, Rect(0, 0, box.mWidth, box.mHeight), Color::White, drawMode);
}

// Coordinates are game pixels once the off-screen texture exists, otherwise back-buffer pixels.
// Failures give transparent black.
Color D3dScreenImage::pixel_at(int x, int y)
{
    if (!mRenderer || !mRenderer->has_device())
        return Color(0, 0, 0, 0);
    IDirect3DDevice9* device = mRenderer->device().device_p();
    if (mOffscreen) {
        IDirect3DSurface9* surface = nullptr;
        if (FAILED(mOffscreen->GetSurfaceLevel(0, &surface)))
            return Color(0, 0, 0, 0);
        const uint32_t v = read_target_pixel(device, surface, x, y);
        surface->Release();
        return Color::FromInt(v);
    }
    IDirect3DSurface9* back = nullptr;
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)))
        return Color(0, 0, 0, 0);
    const uint32_t v = read_target_pixel(device, back, x, y);
    back->Release();
    return Color::FromInt(v);
}

} // namespace Sexy
