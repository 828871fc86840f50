#pragma once
// The stand-in's own controls, outside the Direct3D 9 surface: the adapters it reports, scripted
// failures and device loss for tests, the present sink of the window layer, and the choice of the
// rasterizer backend.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "d3d9/d3d9.h"

namespace d3d9 {

// ---- Adapters -----------------------------------------------------------------------------

struct AdapterConfig {
    D3DADAPTER_IDENTIFIER9 identifier{};
    D3DDISPLAYMODE desktop{};
    std::vector<D3DDISPLAYMODE> modes; // in enumeration order, any formats
    bool has_hal = true;               // false: only the REF device type works
    D3DCAPS9 hal_caps{};               // DeviceType and AdapterOrdinal are filled on query
    D3DCAPS9 ref_caps{};
    std::vector<D3DFORMAT> back_buffer_formats;         // accepted as adapter and back-buffer format
    std::vector<D3DFORMAT> texture_formats;             // plain textures
    std::vector<D3DFORMAT> render_target_formats;       // textures and surfaces with D3DUSAGE_RENDERTARGET
    std::vector<D3DFORMAT> depth_formats;               // depth-stencil surfaces
    std::vector<D3DMULTISAMPLE_TYPE> multisample_types; // besides D3DMULTISAMPLE_NONE
};

struct Config {
    std::vector<AdapterConfig> adapters;
};

// One software adapter "Velmora software rasterizer": desktop 1920x1080 X8R8G8B8 at 60 Hz, common
// modes in X8R8G8B8 and R5G6B5, HAL with hardware transform and lighting, no multisampling.
Config default_config();
// The configuration that runtime objects made from now on report (the default until set).
void set_config(const Config& config);
const Config& config();

// ---- Scripted failures --------------------------------------------------------------------

enum class Call {
    CreateDevice,
    Reset,
    Present,
    TestCooperativeLevel,
    CreateTexture,
    CreateVertexBuffer,
    CreateOffscreenPlainSurface,
    LockRect,
    UnlockRect,
    LockVertexBuffer,
    UpdateTexture,
    GetRenderTargetData,
    StretchRect,
    Clear,
    DrawPrimitive,
    BeginScene,
    EndScene,
    SetRenderTarget,
    GetDeviceCaps,
    GetAdapterDisplayMode,
    count
};

// The call answers `result` (doing nothing) `times` times after `after` further calls of it have
// run normally. Calls are counted process-wide, for every device.
void script_failure(Call call, HRESULT result, int32_t after = 0, int32_t times = 1);
// Drops every scripted failure and zeroes the call counts.
void clear_script();
// Calls of one kind since the last clear_script, scripted failures included.
int32_t call_count(Call call);

// The device becomes lost: Present and TestCooperativeLevel answer D3DERR_DEVICELOST `lost_polls`
// times (-1: until allow_reset), then D3DERR_DEVICENOTRESET until a successful Reset.
void lose_device(IDirect3DDevice9* device, int32_t lost_polls = 0);
void allow_reset(IDirect3DDevice9* device);

// ---- Presentation -------------------------------------------------------------------------

struct PresentedFrame {
    const uint8_t* pixels = nullptr; // the back buffer, valid during the call only
    int32_t width = 0, height = 0, pitch = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    bool opaque_alpha = false; // X8R8G8B8 pixels whose unused alpha bits all read 255
    RECT source{};             // the part of the back buffer presented
    RECT dest{};               // where it goes in the window; equal to source unless given
    bool dest_given = false;
    HWND window = nullptr; // the override window, else the device window
    uint64_t frame = 0;    // frames presented by the device so far, this one included
};

using PresentSink = std::function<void(const PresentedFrame&)>;

// The window layer installs one sink for the process; an empty sink drops frames. With a PNG
// folder set (headless runs), every presented frame is also written there as frame_NNNNNN.png.
void set_present_sink(PresentSink sink);
void set_present_png_folder(const std::string& folder);
// The presented picture as an 8-bit RGB PNG file; false when the file cannot be written or the
// format is not one of the device's pixel formats.
bool write_png(const std::string& path, const PresentedFrame& frame);

// ---- Rasterizer backend -------------------------------------------------------------------

// Backends in preference order ("avx2" when the processor has it, then "plain", always present).
// The first one is chosen on first use; VELMORA_SIMD=plain chooses "plain".
std::vector<std::string> raster_backends();
const char* raster_backend();
// Selects a backend by name; false (and no change) for an unknown or unavailable name.
bool set_raster_backend(const std::string& name);

// ---- Formats ------------------------------------------------------------------------------

// Bytes of one stored pixel of the format; 0 for a format the stand-in cannot store (DXT, YUV,
// float formats).
int32_t pixel_bytes(D3DFORMAT format);

} // namespace d3d9
