#pragma once
// Reading the pixels of a renderer's back buffer, for the renderer tests and the render benchmark.
#include <cstdint>
#include <vector>

#include "d3d/d3d.h"
#include "media/D3DInterface.h"

namespace rendertest {

// The device's back buffer as A8R8G8B8 values (alpha forced opaque), row after row.
inline std::vector<uint32_t> back_buffer(Sexy::D3DInterface& r, int& width, int& height)
{
    std::vector<uint32_t> out;
    IDirect3DDevice9* d = r.device().device_p();
    IDirect3DSurface9* back = nullptr;
    if (!d || FAILED(d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)))
        return out;
    D3DSURFACE_DESC desc{};
    back->GetDesc(&desc);
    IDirect3DSurface9* copy = nullptr;
    d->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr);
    D3DLOCKED_RECT locked{};
    if (copy && SUCCEEDED(d->GetRenderTargetData(back, copy)) &&
        SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        width = int(desc.Width);
        height = int(desc.Height);
        out.resize(size_t(width) * height);
        for (int y = 0; y < height; ++y) {
            auto* row =
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch);
            for (int x = 0; x < width; ++x)
                out[size_t(y) * width + x] = row[x] | 0xFF000000u;
        }
        copy->UnlockRect();
    }
    if (copy)
        copy->Release();
    back->Release();
    return out;
}

} // namespace rendertest
