// The runtime object: adapters, modes, format checks and device creation from the configuration.
#include <algorithm>
#include <cstring>

#include "d3d9/Device_local.h"
#include "d3d9/Formats_local.h"

namespace d3d9::detail {

namespace {

// Both arguments must deduce the same T, so x needs exactly the vector's element type. An empty
// configured list contains nothing, which makes every format or sample type looked up in it
// unsupported.
template <class T>
bool contains(const std::vector<T>& v, T x)
{
    return std::find(v.begin(), v.end(), x) != v.end();
}

} // namespace

// The parameter hides the member function of the same name, hence this->adapter(adapter) here and
// in the methods below. The flags argument is ignored.
HRESULT Runtime_Impl_::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier)
{
    const AdapterConfig* a = this->adapter(adapter);
    if (!a || !identifier)
        return D3DERR_INVALIDCALL;
    *identifier = a->identifier;
    return D3D_OK;
}

// The result is the exclusive upper bound of the mode index EnumAdapterModes takes for the same
// format. An unknown adapter and a format without modes both give 0.
UINT Runtime_Impl_::GetAdapterModeCount(UINT adapter, D3DFORMAT format)
{
    const AdapterConfig* a = this->adapter(adapter);
    if (!a)
        return 0;
    return UINT(
        std::count_if(a->modes.begin(), a->modes.end(), [&](const D3DDISPLAYMODE& m) { return m.Format == format; }));
}

HRESULT Runtime_Impl_::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out)
{
    const AdapterConfig* a = this->adapter(adapter);
    if (!a || !out)
        return D3DERR_INVALIDCALL;
    UINT i = 0;
    for (const D3DDISPLAYMODE& m : a->modes) {
        if (m.Format != format)
            continue;
        // i counts only modes of the requested format. With modes listed as X8R8G8B8, R5G6B5,
        // X8R8G8B8, mode 1 of X8R8G8B8 is the third entry.
        if (i++ == mode) {
            *out = m;
            return D3D_OK;
        }
    }
    return D3DERR_INVALIDCALL;
}

HRESULT Runtime_Impl_::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out)
{
    // A scripted result other than D3D_OK ends the call before the arguments are looked at, so out
    // stays unwritten.
    if (const HRESULT hr = scripted(Call::GetAdapterDisplayMode); hr != D3D_OK)
        return hr;
    const AdapterConfig* a = this->adapter(adapter);
    if (!a || !out)
        return D3DERR_INVALIDCALL;
    *out = a->desktop;
    return D3D_OK;
}

HRESULT Runtime_Impl_::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format,
                                       D3DFORMAT back_buffer_format, BOOL windowed)
{
    const AdapterConfig* a = this->adapter(adapter);
    // An unknown adapter or device type is an invalid call; a valid question with a negative
    // answer is D3DERR_NOTAVAILABLE. The other checks keep this distinction.
    if (!a || (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF))
        return D3DERR_INVALIDCALL;
    if (type == D3DDEVTYPE_HAL && !a->has_hal)
        return D3DERR_NOTAVAILABLE;
    if (!contains(a->back_buffer_formats, adapter_format))
        return D3DERR_NOTAVAILABLE;
    // Full screen: the back buffer has the adapter's format; windowed, an alpha twin is fine too.
    if (back_buffer_format == adapter_format)
        return D3D_OK;
    if (windowed && adapter_format == D3DFMT_X8R8G8B8 && back_buffer_format == D3DFMT_A8R8G8B8)
        return D3D_OK;
    // D3DFMT_UNKNOWN stands for the desktop's format in a window; check_parameters puts the real
    // one in its place at device creation.
    if (windowed && back_buffer_format == D3DFMT_UNKNOWN)
        return D3D_OK;
    return D3DERR_NOTAVAILABLE;
}

bool Runtime_Impl_::format_ok(UINT adapter, DWORD usage, D3DRESOURCETYPE type, D3DFORMAT format) const
{
    const AdapterConfig* a = this->adapter(adapter);
    if (!a)
        return false;
    // Buffers are judged by format alone: neither the usage nor the adapter's lists matter to
    // them.
    if (type == D3DRTYPE_VERTEXBUFFER || type == D3DRTYPE_INDEXBUFFER)
        return format == D3DFMT_VERTEXDATA || format == D3DFMT_INDEX16 || format == D3DFMT_INDEX32;
    if (type != D3DRTYPE_SURFACE && type != D3DRTYPE_TEXTURE)
        return false; // no cube or volume textures
    // Depth-stencil usage is tested first, so with both usage bits set the depth list alone
    // decides.
    if (usage & D3DUSAGE_DEPTHSTENCIL)
        return contains(a->depth_formats, format);
    if (usage & D3DUSAGE_RENDERTARGET)
        return contains(a->render_target_formats, format);
    return contains(a->texture_formats, format);
}

HRESULT Runtime_Impl_::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format, DWORD usage,
                                         D3DRESOURCETYPE resource_type, D3DFORMAT check_format)
{
    const AdapterConfig* a = this->adapter(adapter);
    if (!a || (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF))
        return D3DERR_INVALIDCALL;
    if ((type == D3DDEVTYPE_HAL && !a->has_hal) || !contains(a->back_buffer_formats, adapter_format))
        return D3DERR_NOTAVAILABLE;
    return format_ok(adapter, usage, resource_type, check_format) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Runtime_Impl_::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surface_format, BOOL,
                                                  D3DMULTISAMPLE_TYPE samples, DWORD* quality_levels)
{
    const AdapterConfig* a = this->adapter(adapter);
    // A sample count above 16 is invalid, while one within range that the adapter doesn't list is
    // merely unavailable: 17 gives D3DERR_INVALIDCALL, an unlisted 5 gives D3DERR_NOTAVAILABLE.
    if (!a || (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF) || samples > 16)
        return D3DERR_INVALIDCALL;
    const bool format_known = contains(a->back_buffer_formats, surface_format) ||
                              contains(a->render_target_formats, surface_format) ||
                              contains(a->depth_formats, surface_format);
    if (!format_known || (type == D3DDEVTYPE_HAL && !a->has_hal))
        return D3DERR_NOTAVAILABLE;
    if (samples != D3DMULTISAMPLE_NONE && !contains(a->multisample_types, samples))
        return D3DERR_NOTAVAILABLE;
    // The pointer is optional and written only on success. One level means that quality 0 is the
    // only one to ask for.
    if (quality_levels)
        *quality_levels = 1;
    return D3D_OK;
}

HRESULT Runtime_Impl_::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format,
                                              D3DFORMAT render_target_format, D3DFORMAT depth_format)
{
    const AdapterConfig* a = this->adapter(adapter);
    if (!a || (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF))
        return D3DERR_INVALIDCALL;
    // Formats aren't matched pair by pair: any listed depth format goes with any listed render
    // target or back buffer format.
    if (!contains(a->back_buffer_formats, adapter_format) || !contains(a->depth_formats, depth_format))
        return D3DERR_NOTAVAILABLE;
    if (!contains(a->render_target_formats, render_target_format) &&
        !contains(a->back_buffer_formats, render_target_format))
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

// False covers an unknown adapter, an unsupported type and a missing HAL alike, and leaves caps
// untouched; callers that report these differently must tell them apart themselves.
bool Runtime_Impl_::caps_of(UINT adapter, D3DDEVTYPE type, D3DCAPS9& caps) const
{
    const AdapterConfig* a = this->adapter(adapter);
    if (!a || (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF) || (type == D3DDEVTYPE_HAL && !a->has_hal))
        return false;
    caps = type == D3DDEVTYPE_HAL ? a->hal_caps : a->ref_caps;
    // These fields are set from the arguments over the configured caps, so they agree with the
    // question whatever the configuration holds.
    caps.DeviceType = type;
    caps.AdapterOrdinal = adapter;
    caps.MasterAdapterOrdinal = adapter;
    return true;
}

HRESULT Runtime_Impl_::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps)
{
    if (const HRESULT hr = scripted(Call::GetDeviceCaps); hr != D3D_OK)
        return hr;
    if (!caps)
        return D3DERR_INVALIDCALL;
    const AdapterConfig* a = this->adapter(adapter);
    // Asked before caps_of, whose plain false would turn a missing HAL into an invalid call.
    if (a && type == D3DDEVTYPE_HAL && !a->has_hal)
        return D3DERR_NOTAVAILABLE;
    return caps_of(adapter, type, *caps) ? D3D_OK : D3DERR_INVALIDCALL;
}

HMONITOR Runtime_Impl_::GetAdapterMonitor(UINT adapter)
{
    // The handle is only the index plus one, so that adapter 0 gives 1 and not null, which means
    // no such adapter.
    return adapter < config_.adapters.size() ? reinterpret_cast<HMONITOR>(uintptr_t(adapter) + 1) : nullptr;
}

// Fills in defaults in p as it checks, and may have changed p even when it fails, so callers
// should pass a copy.
HRESULT Runtime_Impl_::check_parameters(UINT adapter, D3DPRESENT_PARAMETERS& p) const
{
    const AdapterConfig* a = this->adapter(adapter);
    if (!a)
        return D3DERR_INVALIDCALL;
    if (p.BackBufferCount == 0)
        p.BackBufferCount = 1;
    if (p.BackBufferCount > D3DPRESENT_BACK_BUFFERS_MAX)
        return D3DERR_INVALIDCALL;
    if (p.SwapEffect < D3DSWAPEFFECT_DISCARD || p.SwapEffect > D3DSWAPEFFECT_COPY)
        return D3DERR_INVALIDCALL;
    // A size of zero is refused in a window too, not taken from the window; 16384 itself still
    // passes.
    if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0 || p.BackBufferWidth > 16384 || p.BackBufferHeight > 16384)
        return D3DERR_INVALIDCALL;
    if (p.Windowed) {
        // Must come before the comparison with the desktop format and the writability check below,
        // which need the real format.
        if (p.BackBufferFormat == D3DFMT_UNKNOWN)
            p.BackBufferFormat = a->desktop.Format;
        if (p.FullScreen_RefreshRateInHz != 0)
            return D3DERR_INVALIDCALL;
        const bool ok = p.BackBufferFormat == a->desktop.Format ||
                        (a->desktop.Format == D3DFMT_X8R8G8B8 && p.BackBufferFormat == D3DFMT_A8R8G8B8);
        if (!ok)
            return D3DERR_INVALIDCALL;
    } else {
        // Full screen needs a listed mode of the same size and format. A refresh rate of 0 accepts
        // any: a 60 Hz mode matches 0 and 60, not 75.
        const bool listed = std::any_of(a->modes.begin(), a->modes.end(), [&](const D3DDISPLAYMODE& m) {
            return m.Width == p.BackBufferWidth && m.Height == p.BackBufferHeight && m.Format == p.BackBufferFormat &&
                   (p.FullScreen_RefreshRateInHz == 0 || m.RefreshRate == p.FullScreen_RefreshRateInHz);
        });
        if (!listed)
            return D3DERR_INVALIDCALL;
    }
    // Applies to both branches, after any default format is filled in: being listed as a mode is
    // not enough.
    if (!is_writable_colour_format(p.BackBufferFormat) || format_bytes(p.BackBufferFormat) == 3)
        return D3DERR_INVALIDCALL;
    if (p.MultiSampleType != D3DMULTISAMPLE_NONE && !contains(a->multisample_types, p.MultiSampleType))
        return D3DERR_INVALIDCALL;
    if (p.EnableAutoDepthStencil && !contains(a->depth_formats, p.AutoDepthStencilFormat))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT Runtime_Impl_::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus_window, DWORD behaviour_flags,
                                    D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device)
{
    // The order matters: once device is known to be non-null it is cleared, so every later
    // failure, scripted ones included, leaves the caller a null pointer.
    if (!device)
        return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (const HRESULT hr = scripted(Call::CreateDevice); hr != D3D_OK)
        return hr;
    if (!parameters)
        return D3DERR_INVALIDCALL;
    D3DCAPS9 caps;
    if (!caps_of(adapter, type, caps))
        return this->adapter(adapter) && type == D3DDEVTYPE_HAL ? D3DERR_NOTAVAILABLE : D3DERR_INVALIDCALL;
    const DWORD vp = behaviour_flags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                        D3DCREATE_MIXED_VERTEXPROCESSING);
    // Comparing the masked bits with single flags demands exactly one of them: software with
    // hardware is 0x20 | 0x40 = 0x60, which equals none, and neither does 0.
    if (vp != D3DCREATE_SOFTWARE_VERTEXPROCESSING && vp != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
        vp != D3DCREATE_MIXED_VERTEXPROCESSING)
        return D3DERR_INVALIDCALL;
    // Mixed processing needs hardware transform and lighting as well, not only pure hardware
    // processing.
    if (vp != D3DCREATE_SOFTWARE_VERTEXPROCESSING && !(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT))
        return D3DERR_INVALIDCALL;
    if ((behaviour_flags & D3DCREATE_PUREDEVICE) && vp != D3DCREATE_HARDWARE_VERTEXPROCESSING)
        return D3DERR_INVALIDCALL;
    // Checked on a copy, so refused parameters leave the caller's structure as it was. Accepted
    // ones are written back with their defaults, even if creating the device then fails.
    D3DPRESENT_PARAMETERS p = *parameters;
    if (const HRESULT hr = check_parameters(adapter, p); hr != D3D_OK)
        return hr;
    *parameters = p;
    auto* d = new Device_Impl_(this, adapter, type, behaviour_flags, focus_window, p, caps);
    // A constructor returns no result, so the device is asked afterwards; a failed one is given up
    // through Release, as a COM object, and never reaches the caller.
    if (!d->created()) {
        d->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *device = d;
    return D3D_OK;
}

} // namespace d3d9::detail

IDirect3D9* Direct3DCreate9(UINT sdk_version)
{
    // A program built against another SDK version gets null instead of a runtime object.
    if (sdk_version != D3D_SDK_VERSION)
        return nullptr;
    return new d3d9::detail::Runtime_Impl_(d3d9::config());
}
