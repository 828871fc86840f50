#pragma once
// Writes to the device's pipeline state that skip values the device already holds.
#include <memory>

#include "d3d/Device.h"
#include "d3d/Surface.h"

namespace Sexy::detail {

inline void rs(tovak::g::d3d::Device& d, D3DRENDERSTATETYPE state, DWORD value)
{
    if (d.render_state(state) != value)
        d.set_render_state(state, value);
}
inline void tss(tovak::g::d3d::Device& d, DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (d.texture_stage_state(stage, type) != value)
        d.set_texture_stage_state(stage, type, value);
}
inline void ss(tovak::g::d3d::Device& d, DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    if (d.sampler_state(sampler, type) != value)
        d.set_sampler_state(sampler, type, value);
}
inline void tex(tovak::g::d3d::Device& d, DWORD stage, IDirect3DBaseTexture9* texture)
{
    if (d.texture(stage) != texture)
        d.set_texture(stage, texture);
}
inline void fvf(tovak::g::d3d::Device& d, DWORD value)
{
    if (d.fvf() != value)
        d.set_fvf(value);
}
// The depth-stencil surface, or none: a device without depth buffer answers "not found", which
// is no failure here.
inline std::shared_ptr<tovak::g::d3d::Surface> depth_stencil_of(tovak::g::d3d::Device& d)
{
    IDirect3DSurface9* s = nullptr;
    if (!d.device_p() || FAILED(d.device_p()->GetDepthStencilSurface(&s)) || !s)
        return nullptr;
    return std::make_shared<tovak::g::d3d::Surface>(s, nullptr);
}

inline uint32_t fbits(float f)
{
    uint32_t u;
    static_assert(sizeof u == sizeof f);
    __builtin_memcpy(&u, &f, sizeof u);
    return u;
}

} // namespace Sexy::detail
