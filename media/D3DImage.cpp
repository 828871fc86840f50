/*
 * Ties a memory image to a renderer, the given one or else the current one, and reads single
 * pixels back from its textures. read_texel finds the texture piece holding the pixel, locks that
 * one texel and converts it to A8R8G8B8.
 */
#include "media/D3DImage.h"
#include "media/Graphics3D.h"

#include "d3d/ImageTextures.h"
#include "media/D3DInterface.h"

namespace Sexy {

namespace {

D3DInterface* renderer_or_current(D3DInterface* renderer) { return renderer ? renderer : D3DInterface::current(); }

uint32_t to_argb(const uint8_t* p, D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8: return *reinterpret_cast<const uint32_t*>(p);
    case D3DFMT_X8R8G8B8: return *reinterpret_cast<const uint32_t*>(p) | 0xFF000000u;
    case D3DFMT_A4R4G4B4: {
        const uint32_t v = *reinterpret_cast<const uint16_t*>(p);
        // Times 17 repeats the 4-bit digit: 0x8 becomes 0x88 and 0xF becomes 0xFF.
        auto c = [&](int shift) { return ((v >> shift) & 0xF) * 17u; };
        return c(12) << 24 | c(8) << 16 | c(4) << 8 | c(0);
    }
    case D3DFMT_R5G6B5: {
        const uint32_t v = *reinterpret_cast<const uint16_t*>(p);
        const uint32_t r = (v >> 11) & 0x1F, g = (v >> 5) & 0x3F, b = v & 0x1F;
        // The top bits fill the low ones, so full intensity stays full: red 31 becomes 248 | 7 =
        // 255.
        return 0xFF000000u | (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
    }
    default: return 0;
    }
}

} // namespace

D3DImage::D3DImage(D3DInterface* renderer)
    : D3DDrawnImage(renderer_or_current(renderer)), mRenderer(renderer_or_current(renderer))
{}

D3DImage::~D3DImage() = default;

void D3DImage::rebind_renderer() { mRenderer = D3DInterface::current(); }

bool D3DImage::read_texel(int x, int y, uint32_t& argb)
{
    if (!mTextures || mTextures->format == piece_format_none)
        return false;
    int w = 1, h = 1;
    float u1, v1, u2, v2;
    IDirect3DTexture9* texture = mTextures->piece_at(x, y, w, h, u1, v1, u2, v2);
    if (!texture || mTextures->piece_width <= 0 || mTextures->piece_height <= 0)
        return false;
    D3DSURFACE_DESC desc{};
    if (FAILED(texture->GetLevelDesc(0, &desc)))
        return false;
    // LockRect wants coordinates inside the piece: with pieces 256 wide, x = 300 is column 44.
    const LONG lx = x % mTextures->piece_width, ly = y % mTextures->piece_height;
    RECT r{lx, ly, lx + 1, ly + 1};
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, &r, D3DLOCK_READONLY)))
        return false;
    argb = to_argb(static_cast<const uint8_t*>(locked.pBits), desc.Format);
    texture->UnlockRect(0);
    return true;
}

} // namespace Sexy
