#pragma once
// The module level of the Direct3D 9 layer: the process-wide Direct3D object, the adapters with
// their modes, device kinds and back-buffer capabilities, format names and the "d3d.log" trace.
// Everything here runs on the main thread.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "d3d9/d3d9.h"
#include "tovak/LogChannel.h"

namespace tovak::g::d3d {

// Device kinds, best last.
enum : int32_t { kind_ref = 0, kind_hal_software_vp = 1, kind_hal_mixed_vp = 2, kind_hal_hardware_vp = 3 };

// 1, 2 and 3 give HAL, every other value REF.
D3DDEVTYPE device_type(int32_t kind);
// The vertex-processing flag used when a device of the kind is created.
DWORD vertex_processing_flag(int32_t kind);
const char* kind_name(int32_t kind); // "REF", "HAL_SOFTWARE_VP", ...

struct AdapterMode {
    UINT width = 0, height = 0, refresh_rate = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
};

// One usable back-buffer format of one device kind.
class BackBufferCaps {
public:
    using FormatMap = std::map<D3DFORMAT, D3DFORMAT>; // requested -> format to use (0: none usable)
    enum Map : int32_t {
        map_texture,
        map_rt_texture,
        map_ds_texture,
        map_cube,
        map_rt_cube,
        map_ds_cube,
        map_volume,
        map_count
    };

    BackBufferCaps(D3DFORMAT format, int32_t adapter, int32_t kind);
    // Fills the depth formats and multisample types this format accepts in full-screen use.
    void examine();
    // Fills the seven substitute maps.
    void update_pel_equs();

    D3DFORMAT format;
    std::vector<D3DMULTISAMPLE_TYPE> multisample_types; // ascending
    std::vector<D3DFORMAT> depth_formats;               // in candidate order
    FormatMap pel_equs[map_count];
    int32_t adapter;
    int32_t kind;
};

class DeviceCaps {
public:
    explicit DeviceCaps(int32_t kind) : kind(kind) {}
    // Reads the caps of the adapter for the kind and its usable back-buffer formats.
    void examine(int32_t adapter);
    std::shared_ptr<BackBufferCaps> find_back_buffer(D3DFORMAT format) const;

    int32_t kind;
    D3DCAPS9 caps{};
    std::vector<std::shared_ptr<BackBufferCaps>> back_buffers;
};

class AdapterCaps {
public:
    explicit AdapterCaps(int32_t ordinal) : ordinal(ordinal) {}
    void examine();
    std::shared_ptr<DeviceCaps> find_device(int32_t kind) const;
    bool lists_mode(UINT width, UINT height, D3DFORMAT format) const;

    int32_t ordinal;
    D3DADAPTER_IDENTIFIER9 identifier{};
    std::vector<std::shared_ptr<AdapterMode>> modes;  // in enumeration order
    std::vector<std::shared_ptr<DeviceCaps>> devices; // best first
    AdapterMode desktop_mode;
};

// The Direct3D object; null before init and after exit.
IDirect3D9* d3d_p();
// The adapters in ordinal order (index = ordinal).
const std::vector<std::unique_ptr<AdapterCaps>>& adapters();
AdapterCaps* find_adapter(int32_t ordinal);

// Creates the Direct3D object and enumerates the adapters (running exit first when live).
void init();
// Deletes the adapter records and releases the Direct3D object; raises nothing.
void exit();
void enum_modes();

// True when any adapter lists a mode of exactly that size.
bool mode_exists(UINT width, UINT height);
// The smallest listed mode of about the given aspect (0.9 < aspect / mode aspect < 1.1), at least
// min_width x min_height and smaller than the seed; width and height stay when none qualifies.
void find_mode_by_aspect(UINT& width, UINT& height, UINT min_width, UINT min_height, float aspect);

// "D3DFMT_X8R8G8B8" etc.; other values in decimal (a per-thread buffer the next such call reuses).
const char* format_name(D3DFORMAT format);
bool check_device_format(int32_t adapter, int32_t kind, D3DFORMAT adapter_format, DWORD usage,
                         D3DRESOURCETYPE resource_type, D3DFORMAT format);

// The layer's trace "d3d.log" and the two texture channels, each with a file of its own.
const tovak::LogChannel& d3d_log();
const tovak::LogChannel& d3d_texture_log();     // "d3d_texture.log"
const tovak::LogChannel& d3d_texture_err_log(); // "d3d_texture_errs.log"
tovak::LogStream& d3d_log_stream();
// One line on d3d_log, printf-formatted into 1024 characters ("too long message" otherwise).
void log_message(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace tovak::g::d3d
