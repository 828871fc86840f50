/*
 * Lets imaging code work on a Direct3D surface by turning its lock calls into LockRect and
 * UnlockRect. The constructor reads size, usage and format once from the surface description, and
 * later locks are checked against those stored values. The format helpers give the matching
 * imaging format and the byte size of a pixel.
 */
#include "d3d/Surface.h"

#include "d3d/excd3d.h"
#include "d3d9/Control.h"
#include "imaging/PixelFormat.h"
#include "tovak/Exception.h"

namespace tovak::g::d3d {

// Compressed formats map to an uncompressed layout: DXT1 to 5551 with its single alpha bit, the
// others to 8888.
int32_t pel_fmt_of(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_R8G8B8: return fmt::rgb888;
    case D3DFMT_X8R8G8B8: return fmt::rgbx8888;
    case D3DFMT_A8R8G8B8: return fmt::rgba8888;
    case D3DFMT_R5G6B5: return fmt::rgb565;
    case D3DFMT_X1R5G5B5: return fmt::rgbx5551;
    case D3DFMT_A1R5G5B5: return fmt::rgba5551;
    case D3DFMT_X4R4G4B4: return fmt::rgbx4444;
    case D3DFMT_A4R4G4B4: return fmt::rgba4444;
    case D3DFMT_P8: return fmt::index8;
    case D3DFMT_DXT1: return fmt::rgba5551;
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5: return fmt::rgba8888;
    default: return fmt::none;
    }
}

int32_t n_bytes(D3DFORMAT format)
{
    // The stored pixel sizes are the device's own; the compressed formats count one byte a pixel
    // and the index formats their index size.
    switch (format) {
    case D3DFMT_DXT1:
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5: return 1;
    case D3DFMT_INDEX16: return 2;
    case D3DFMT_INDEX32: return 4;
    default: break;
    }
    if (const int32_t bytes = d3d9::pixel_bytes(format); bytes > 0)
        return bytes;
    TOVAK_RAISE("tovak::g::d3d::n_bytes", tovak::Exception("d3d::n_bytes(unknown format)"));
}

// The reference is owned from here on, even when the description cannot be read. A given
// pel_format wins over the derived one, which lets a texture hand on a format that carries its
// palette.
Surface::Surface(IDirect3DSurface9* surface, const PelFmt* pel_format) : surface_(surface)
{
    if (!surface_)
        return;
    D3DSURFACE_DESC desc{};
    if (FAILED(check_res(surface_->GetDesc(&desc))))
        return;
    width = int32_t(desc.Width);
    height = int32_t(desc.Height);
    d3d_format_ = desc.Format;
    usage_ = desc.Usage;
    format = pel_format ? *pel_format : PelFmt(pel_fmt_of(desc.Format));
}

Surface::~Surface()
{
    if (surface_)
        surface_->Release();
}

std::unique_ptr<tovak::g::Image> Surface::clone() { tovak::throw_exception("NOT IMPLEMENTED"); }

// Failure shows only as null bits, so callers must test them before touching pixels. A rectangle
// that is empty or reaches outside is refused, not clipped.
void Surface::lock(Lock& lock, const Rect* rect, int32_t mode)
{
    lock.bits = nullptr;
    lock.pitch = 0;
    if (!surface_)
        return;
    const Rect r = rect ? *rect : this->rect();
    if (r.left < 0 || r.top < 0 || r.right > width || r.bottom > height || r.left >= r.right || r.top >= r.bottom)
        return;
    DWORD flags = 0;
    if (mode == lock_read)
        flags = D3DLOCK_READONLY;
    else if (mode == lock_discard && (usage_ & D3DUSAGE_DYNAMIC))
        flags = D3DLOCK_DISCARD;
    const RECT d3d_rect{r.left, r.top, r.right, r.bottom};
    D3DLOCKED_RECT locked{};
    if (FAILED(check_res(surface_->LockRect(&locked, &d3d_rect, flags))) || !locked.pBits)
        return;
    lock.rect = r;
    // Points at the top left pixel of the locked rectangle, not of the surface.
    lock.bits = static_cast<uint8_t*>(locked.pBits);
    lock.pitch = locked.Pitch;
}

void Surface::unlock(Lock&)
{
    if (surface_)
        check_res(surface_->UnlockRect());
}

} // namespace tovak::g::d3d
