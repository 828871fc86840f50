/*
 * Keeps the process-wide settings of the device layer and applies them when device calls ask. A
 * test or the window layer sets the configuration, the scripts, the sink or the PNG folder; device
 * methods then call scripted on entry, and Present hands its frame to present_frame. One mutex
 * guards the writes to these settings, while call counts and armed flags are atomics, so that a
 * call without a waiting failure takes no lock. Scripts and counts are kept per kind of call and
 * not per device.
 */
#include "d3d9/Control.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "d3d9/Device_local.h"

namespace d3d9 {

namespace {

std::mutex g_lock;
Config g_config = default_config();
PresentSink g_sink;
std::string g_png_folder;

// One planned failure for one kind of call. "after" counts down the calls still to be let through,
// then "times" counts down the failures; a negative "times" is not counted down and fails until it
// is replaced or cleared.
struct Script {
    HRESULT result = D3D_OK;
    int32_t after = 0, times = 0;
};
std::array<Script, size_t(Call::count)> g_script;
// Every draw call asks for its script: the counts and whether a failure waits are read without
// the lock, which only a waiting failure takes.
std::array<std::atomic<int32_t>, size_t(Call::count)> g_calls;
// Mirrors "times != 0" of the matching script. Code that changes a script's times to or from zero
// must store the flag as well, or scripted skips a waiting failure.
std::array<std::atomic<bool>, size_t(Call::count)> g_armed;

// Starts from an all-zero structure, so a capability not named here is reported as absent. The HAL
// and REF entries of the default adapter share these values and differ in DeviceType.
D3DCAPS9 software_caps()
{
    D3DCAPS9 c{};
    c.DeviceType = D3DDEVTYPE_HAL;
    c.Caps2 = D3DCAPS2_DYNAMICTEXTURES;
    c.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
    c.DevCaps = D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_TLVERTEXSYSTEMMEMORY | D3DDEVCAPS_TEXTURESYSTEMMEMORY |
                D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_CANRENDERAFTERFLIP | D3DDEVCAPS_DRAWPRIMITIVES2 |
                D3DDEVCAPS_DRAWPRIMITIVES2EX | D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_HWRASTERIZATION;
    c.PrimitiveMiscCaps = D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW | D3DPMISCCAPS_BLENDOP |
                          D3DPMISCCAPS_SEPARATEALPHABLEND;
    c.RasterCaps = D3DPRASTERCAPS_SCISSORTEST | D3DPRASTERCAPS_MIPMAPLODBIAS;
    c.ZCmpCaps = c.AlphaCmpCaps = D3DPCMPCAPS_ALL;
    c.SrcBlendCaps = c.DestBlendCaps = 0x3FFF;
    c.ShadeCaps = D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_ALPHAGOURAUDBLEND;
    c.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_ALPHAPALETTE |
                    D3DPTEXTURECAPS_MIPMAP | D3DPTEXTURECAPS_PROJECTED;
    c.TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MIPFPOINT |
                          D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    c.TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP |
                           D3DPTADDRESSCAPS_BORDER | D3DPTADDRESSCAPS_INDEPENDENTUV | D3DPTADDRESSCAPS_MIRRORONCE;
    c.LineCaps = D3DLINECAPS_TEXTURE | D3DLINECAPS_BLEND | D3DLINECAPS_ALPHACMP;
    c.MaxTextureWidth = c.MaxTextureHeight = 4096;
    c.MaxTextureRepeat = 8192;
    c.MaxTextureAspectRatio = 4096;
    c.MaxAnisotropy = 1;
    c.MaxVertexW = 1e10f;
    c.GuardBandLeft = c.GuardBandTop = -16384.0f;
    c.GuardBandRight = c.GuardBandBottom = 16384.0f;
    c.FVFCaps = 8; // texture coordinate sets
    for (uint32_t op = D3DTOP_DISABLE; op <= D3DTOP_LERP; ++op)
        c.TextureOpCaps |= D3DTEXOPCAPS_OF(D3DTEXTUREOP(op));
    c.MaxTextureBlendStages = 8;
    c.MaxSimultaneousTextures = 8;
    c.MaxActiveLights = 8;
    c.MaxUserClipPlanes = 0;
    c.MaxVertexBlendMatrices = 1;
    c.MaxPointSize = 1.0f;
    c.MaxPrimitiveCount = 0xFFFFF;
    c.MaxVertexIndex = 0xFFFFF;
    c.MaxStreams = 16;
    c.MaxStreamStride = 255;
    c.VertexShaderVersion = D3DVS_VERSION(0, 0);
    c.PixelShaderVersion = D3DPS_VERSION(0, 0);
    c.NumberOfAdaptersInGroup = 1;
    c.NumSimultaneousRTs = 1;
    c.StretchRectFilterCaps =
        D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    return c;
}

} // namespace

Config default_config()
{
    AdapterConfig a;
    std::snprintf(a.identifier.Driver, sizeof a.identifier.Driver, "velmora_d3d9");
    std::snprintf(a.identifier.Description, sizeof a.identifier.Description, "Velmora software rasterizer");
    std::snprintf(a.identifier.DeviceName, sizeof a.identifier.DeviceName, "\\\\.\\DISPLAY1");
    a.identifier.DriverVersion.QuadPart = (int64_t(9) << 48) | (int64_t(1) << 16);
    a.identifier.VendorId = 0x1AF4;
    a.identifier.DeviceId = 0x0D39;
    a.desktop = D3DDISPLAYMODE{1920, 1080, 60, D3DFMT_X8R8G8B8};
    const UINT sizes[][2] = {{640, 480},  {800, 600},  {1024, 768},  {1152, 864},  {1280, 720},
                             {1280, 768}, {1280, 800}, {1280, 960},  {1280, 1024}, {1366, 768},
                             {1440, 900}, {1600, 900}, {1600, 1200}, {1680, 1050}, {1920, 1080}};
    // The modes are grouped by format, then by size, then by rate: 2 formats x 15 sizes x 2 rates
    // give 60 entries, the first being 640x480 at 60 Hz in X8R8G8B8.
    for (D3DFORMAT f : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5})
        for (const auto& s : sizes)
            for (UINT hz : {60u, 75u})
                a.modes.push_back(D3DDISPLAYMODE{s[0], s[1], hz, f});
    a.hal_caps = software_caps();
    a.ref_caps = software_caps();
    a.ref_caps.DeviceType = D3DDEVTYPE_REF;
    a.back_buffer_formats = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5};
    a.texture_formats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5,
                         D3DFMT_A4R4G4B4, D3DFMT_X4R4G4B4, D3DFMT_R3G3B2, D3DFMT_A8R3G3B2, D3DFMT_A8,
                         D3DFMT_P8,       D3DFMT_A8P8,     D3DFMT_L8,     D3DFMT_A8L8,     D3DFMT_A4L4};
    a.render_target_formats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,
                               D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4};
    a.depth_formats = {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D32};
    Config c;
    c.adapters.push_back(a);
    return c;
}

void set_config(const Config& config)
{
    std::lock_guard<std::mutex> g(g_lock);
    g_config = config;
}

const Config& config() { return g_config; }

// Replaces an earlier script for the same call, since there is one slot per kind. "after" counts
// from now on and not from the call count; a negative value becomes 0, and "times" 0 disarms the
// slot.
void script_failure(Call call, HRESULT result, int32_t after, int32_t times)
{
    if (call >= Call::count)
        return;
    std::lock_guard<std::mutex> g(g_lock);
    Script& s = g_script[size_t(call)];
    s.result = result;
    s.after = after < 0 ? 0 : after;
    s.times = times;
    g_armed[size_t(call)].store(times != 0, std::memory_order_release);
}

void clear_script()
{
    std::lock_guard<std::mutex> g(g_lock);
    g_script.fill(Script{});
    for (size_t i = 0; i < g_calls.size(); ++i) {
        g_calls[i].store(0, std::memory_order_relaxed);
        g_armed[i].store(false, std::memory_order_release);
    }
}

int32_t call_count(Call call)
{
    if (call >= Call::count)
        return 0;
    return g_calls[size_t(call)].load(std::memory_order_relaxed);
}

// A null pointer or a device of another class fails the cast and is ignored.
void lose_device(IDirect3DDevice9* device, int32_t lost_polls)
{
    if (auto* d = dynamic_cast<detail::Device_Impl_*>(device))
        d->lose(lost_polls);
}

void allow_reset(IDirect3DDevice9* device)
{
    if (auto* d = dynamic_cast<detail::Device_Impl_*>(device))
        d->allow_reset();
}

void set_present_sink(PresentSink sink)
{
    std::lock_guard<std::mutex> g(g_lock);
    g_sink = std::move(sink);
}

void set_present_png_folder(const std::string& folder)
{
    std::lock_guard<std::mutex> g(g_lock);
    g_png_folder = folder;
}

namespace detail {

// Device methods call this once on entry and return at once on anything but D3D_OK. With after 2
// and times 1, calls one and two pass, call three gets the result and disarms the slot, and call
// four passes without the lock. "call" must be below Call::count, as it indexes the arrays
// unchecked.
HRESULT scripted(Call call)
{
    g_calls[size_t(call)].fetch_add(1, std::memory_order_relaxed);
    if (!g_armed[size_t(call)].load(std::memory_order_acquire))
        return D3D_OK;
    std::lock_guard<std::mutex> g(g_lock);
    Script& s = g_script[size_t(call)];
    // Checked again under the lock, because another thread may have used up the last failure after
    // this one read the flag.
    if (s.times == 0)
        return D3D_OK;
    if (s.after > 0) {
        --s.after;
        return D3D_OK;
    }
    if (s.times > 0 && --s.times == 0)
        g_armed[size_t(call)].store(false, std::memory_order_release);
    return s.result;
}

void present_frame(const PresentedFrame& frame)
{
    PresentSink sink;
    std::string folder;
    {
        // The sink and folder are copied so that the lock is free while the sink runs. A sink that
        // itself calls set_present_sink would otherwise block on the mutex its own thread holds.
        std::lock_guard<std::mutex> g(g_lock);
        sink = g_sink;
        folder = g_png_folder;
    }
    if (sink)
        sink(frame);
    if (!folder.empty()) {
        // Exactly large enough for the longest name: 7 characters of "/frame_", up to 20 digits of
        // a 64-bit number, 4 of ".png" and the closing zero make 32.
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%06llu.png", static_cast<unsigned long long>(frame.frame));
        write_png(folder + name, frame);
    }
}

} // namespace detail

} // namespace d3d9
